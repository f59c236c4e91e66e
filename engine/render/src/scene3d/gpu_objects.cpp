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

namespace {

void barrier(VkCommandBuffer cmd, VkImage image, std::uint32_t level, std::uint32_t count, VkImageLayout from,
             VkImageLayout to) {
    auto b = vk_info<VkImageMemoryBarrier2>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2);
    b.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    b.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    b.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    b.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    b.oldLayout = from;
    b.newLayout = to;
    b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.image = image;
    b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, level, count, 0, 1};
    auto dep = vk_info<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    dep.imageMemoryBarrierCount = 1;
    dep.pImageMemoryBarriers = &b;
    vkCmdPipelineBarrier2(cmd, &dep);
}

} // namespace

Result<TextureImage> upload_texture(GpuContext& ctx, const Image& image) {
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide || image.rgba8.size() != std::size_t{image.width} * image.height * 4) {
        return Error{"pixel count does not match the image size"};
    }
    VkDevice dev = ctx.device();
    const VkFormat format = image.settings.srgb ? VK_FORMAT_R8G8B8A8_SRGB : VK_FORMAT_R8G8B8A8_UNORM;
    TextureImage out;
    if (image.settings.mipmaps) {
        for (std::uint32_t side = std::max(image.width, image.height); side > 1; side /= 2) {
            ++out.levels;
        }
    }
    auto info = vk_info<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = format;
    info.extent = {image.width, image.height, 1};
    info.mipLevels = out.levels;
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage =
        VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    VkImage vk_image = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateImage(dev, &info, nullptr, &vk_image), "vkCreateImage"); !s) {
        return Error{s.error()};
    }
    out.image = UniqueImage(dev, vk_image);
    VkMemoryRequirements req{};
    vkGetImageMemoryRequirements(dev, vk_image, &req);
    auto mem = ctx.allocator().allocate(req, MemoryUse::DeviceLocal);
    if (!mem) {
        return Error{mem.error()};
    }
    out.memory = std::move(mem.value());
    if (auto s = vk_check(vkBindImageMemory(dev, vk_image, out.memory.memory(), out.memory.offset()),
                          "vkBindImageMemory");
        !s) {
        return Error{s.error()};
    }
    auto vinfo = vk_info<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    vinfo.image = vk_image;
    vinfo.viewType = VK_IMAGE_VIEW_TYPE_2D;
    vinfo.format = format;
    vinfo.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, out.levels, 0, 1};
    VkImageView view = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateImageView(dev, &vinfo, nullptr, &view), "vkCreateImageView"); !s) {
        return Error{s.error()};
    }
    out.view = UniqueImageView(dev, view);

    auto staging = host_buffer(ctx, image.rgba8.data(), image.rgba8.size(), VK_BUFFER_USAGE_TRANSFER_SRC_BIT);
    if (!staging) {
        return Error{staging.error()};
    }
    const std::uint32_t levels = out.levels;
    auto s = ctx.submit_and_wait([&](VkCommandBuffer cmd) {
        barrier(cmd, vk_image, 0, levels, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        VkBufferImageCopy region{};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {image.width, image.height, 1};
        vkCmdCopyBufferToImage(cmd, staging.value().buffer.get(), vk_image,
                               VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
        // Each level is the filtered half of the one above.
        std::int32_t w = static_cast<std::int32_t>(image.width);
        std::int32_t h = static_cast<std::int32_t>(image.height);
        for (std::uint32_t level = 1; level < levels; ++level) {
            barrier(cmd, vk_image, level - 1, 1, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                    VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
            const std::int32_t nw = std::max(1, w / 2);
            const std::int32_t nh = std::max(1, h / 2);
            VkImageBlit blit{};
            blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level - 1, 0, 1};
            blit.srcOffsets[1] = {w, h, 1};
            blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, level, 0, 1};
            blit.dstOffsets[1] = {nw, nh, 1};
            vkCmdBlitImage(cmd, vk_image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, vk_image,
                           VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit, VK_FILTER_LINEAR);
            barrier(cmd, vk_image, level - 1, 1, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                    VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
            w = nw;
            h = nh;
        }
        barrier(cmd, vk_image, levels - 1, 1, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    });
    if (!s) {
        return Error{s.error()};
    }
    return out;
}

} // namespace velmora::render::scene3d
