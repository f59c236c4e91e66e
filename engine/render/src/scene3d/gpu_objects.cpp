#include "gpu_objects.hpp"

#include <cstring>

namespace velmora::render::scene3d {

Result<DepthImage> DepthImage::create(GpuContext& ctx, VkExtent2D extent, VkImageUsageFlags usage) {
    if (extent.width == 0 || extent.height == 0 || extent.width > kMaxImageSide ||
        extent.height > kMaxImageSide) {
        return Error{"depth image size out of range"};
    }
    VkDevice dev = ctx.device();
    auto info = vk_info<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = kDepthFormat;
    info.extent = {extent.width, extent.height, 1};
    info.mipLevels = 1;
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | usage;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkImage image = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateImage(dev, &info, nullptr, &image), "vkCreateImage"); !s) {
        return Error{s.error()};
    }
    DepthImage out;
    out.image_ = UniqueImage(dev, image);
    VkMemoryRequirements req{};
    vkGetImageMemoryRequirements(dev, image, &req);
    auto mem = ctx.allocator().allocate(req, MemoryUse::DeviceLocal);
    if (!mem) {
        return Error{mem.error()};
    }
    out.memory_ = std::move(mem.value());
    if (auto s = vk_check(vkBindImageMemory(dev, image, out.memory_.memory(), out.memory_.offset()),
                          "vkBindImageMemory");
        !s) {
        return Error{s.error()};
    }
    auto vinfo = vk_info<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    vinfo.image = image;
    vinfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
    vinfo.format = kDepthFormat;
    vinfo.subresourceRange = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
    VkImageView view = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateImageView(dev, &vinfo, nullptr, &view), "vkCreateImageView"); !s) {
        return Error{s.error()};
    }
    out.view_ = UniqueImageView(dev, view);
    out.extent_ = extent;
    return out;
}

void DepthImage::transition(VkCommandBuffer cmd, VkImageLayout layout) {
    auto b = vk_info<VkImageMemoryBarrier2>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2);
    b.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    b.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    b.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    b.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    b.oldLayout = layout_;
    b.newLayout = layout;
    b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.image = image_.get();
    b.subresourceRange = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, 1};
    auto dep = vk_info<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    dep.imageMemoryBarrierCount = 1;
    dep.pImageMemoryBarriers = &b;
    vkCmdPipelineBarrier2(cmd, &dep);
    layout_ = layout;
}

namespace {

Result<GpuBuffer> host_buffer(GpuContext& ctx, const void* data, std::size_t bytes,
                              VkBufferUsageFlags usage) {
    auto b = create_buffer(ctx, std::max<std::size_t>(bytes, 4), usage, MemoryUse::HostVisible);
    if (!b) {
        return Error{b.error()};
    }
    std::memcpy(b.value().memory.mapped(), data, bytes);
    return b;
}

} // namespace

Result<GpuMesh> upload_mesh(GpuContext& ctx, const Mesh& mesh) {
    if (auto problem = mesh.problem()) {
        return Error{*problem};
    }
    std::vector<Vertex> vertices(mesh.positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const glm::vec3 n = mesh.normals.empty() ? glm::vec3(0, 1, 0) : mesh.normals[i];
        const glm::vec2 uv = mesh.uvs.empty() ? glm::vec2(0) : mesh.uvs[i];
        const glm::vec4 c = mesh.colors.empty() ? glm::vec4(1) : mesh.colors[i];
        vertices[i] = Vertex{{mesh.positions[i].x, mesh.positions[i].y, mesh.positions[i].z},
                             {n.x, n.y, n.z},
                             {uv.x, uv.y},
                             {c.r, c.g, c.b, c.a}};
    }
    GpuMesh out;
    auto vb = host_buffer(ctx, vertices.data(), vertices.size() * sizeof(Vertex),
                          VK_BUFFER_USAGE_VERTEX_BUFFER_BIT);
    if (!vb) {
        return Error{vb.error()};
    }
    out.vertices = std::move(vb.value());
    out.count = static_cast<std::uint32_t>(mesh.index_count());
    const auto upload_indices = [&](const auto& list, VkIndexType type) -> Status {
        auto ib =
            host_buffer(ctx, list.data(), list.size() * sizeof(list[0]), VK_BUFFER_USAGE_INDEX_BUFFER_BIT);
        if (!ib) {
            return Error{ib.error()};
        }
        out.indices = std::move(ib.value());
        out.index_type = type;
        return Ok{};
    };
    if (const auto* u16 = std::get_if<std::vector<std::uint16_t>>(&mesh.indices)) {
        if (auto s = upload_indices(*u16, VK_INDEX_TYPE_UINT16); !s) {
            return Error{s.error()};
        }
    } else if (const auto* u32 = std::get_if<std::vector<std::uint32_t>>(&mesh.indices)) {
        if (auto s = upload_indices(*u32, VK_INDEX_TYPE_UINT32); !s) {
            return Error{s.error()};
        }
    }
    return out;
}

Result<UniqueSampler> create_sampler(GpuContext& ctx, const SamplerSettings& s) {
    const auto address = [](AddressMode m) {
        switch (m) {
        case AddressMode::Repeat:
            return VK_SAMPLER_ADDRESS_MODE_REPEAT;
        case AddressMode::MirrorRepeat:
            return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
        default:
            return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
        }
    };
    const auto filter = [](FilterMode f) {
        return f == FilterMode::Linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    };
    auto info = vk_info<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    info.magFilter = filter(s.mag_filter);
    info.minFilter = filter(s.min_filter);
    info.mipmapMode = s.mipmap_filter == FilterMode::Linear ? VK_SAMPLER_MIPMAP_MODE_LINEAR
                                                            : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = address(s.address_u);
    info.addressModeV = address(s.address_v);
    info.addressModeW = address(s.address_w);
    info.minLod = std::max(0.0f, s.lod_min);
    info.maxLod = std::max(info.minLod, s.lod_max);
    VkSampler sampler = VK_NULL_HANDLE;
    if (auto r = vk_check(vkCreateSampler(ctx.device(), &info, nullptr, &sampler), "vkCreateSampler"); !r) {
        return Error{r.error()};
    }
    return UniqueSampler(ctx.device(), sampler);
}

Result<GpuImage> upload_texture(GpuContext& ctx, const Image& image) {
    if (image.rgba8.size() != std::size_t{image.width} * image.height * 4) {
        return Error{"pixel count does not match the image size"};
    }
    ImageDesc desc;
    desc.width = image.width;
    desc.height = image.height;
    desc.format = image.settings.srgb ? VK_FORMAT_R8G8B8A8_SRGB : VK_FORMAT_R8G8B8A8_UNORM;
    auto gpu = create_image(ctx, desc);
    if (!gpu) {
        return Error{gpu.error()};
    }
    if (auto s = upload_image(ctx, gpu.value(), image.rgba8); !s) {
        return Error{s.error()};
    }
    return gpu;
}

} // namespace velmora::render::scene3d
