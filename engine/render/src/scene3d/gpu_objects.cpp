/*
 * Turns meshes, images and sampler settings into Vulkan objects for 3D drawing. Input is checked
 * before anything is created, and the first failure is returned as an error. Mesh data is written
 * straight into mapped host-visible buffers, while texture pixels go through upload_image().
 */
#include "gpu_objects.hpp"

#include <velmora/render/descriptors.hpp>

#include <algorithm>
#include <cstring>

namespace velmora::render::scene3d {

// extra_usage is added to the attachment bit, for example VK_IMAGE_USAGE_SAMPLED_BIT when a shader
// is to read the depth.
Result<GpuImage> create_depth_image(GpuContext& ctx, VkExtent2D extent, VkImageUsageFlags extra_usage) {
    ImageDesc desc;
    desc.width = extent.width;
    desc.height = extent.height;
    desc.format = kDepthFormat;
    desc.usage = VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | extra_usage;
    desc.aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
    return create_image(ctx, desc);
}

namespace {

Result<GpuBuffer> host_buffer(GpuContext& ctx, const void* data, std::size_t bytes,
                              VkBufferUsageFlags usage) {
    // Vulkan does not allow buffers of size 0, so at least 4 bytes are requested while only the
    // given bytes are copied.
    auto b = create_buffer(ctx, std::max<std::size_t>(bytes, 4), usage, MemoryUse::HostVisible);
    if (!b) {
        return Error{b.error()};
    }
    std::memcpy(b.value().memory.mapped(), data, bytes);
    return b;
}

} // namespace

// Interleaves the mesh's separate arrays into one vertex buffer and adds an index buffer when the
// mesh has 16-bit or 32-bit indices. Without either, out.indices and out.index_type keep their
// defaults.
Result<GpuMesh> upload_mesh(GpuContext& ctx, const Mesh& mesh) {
    // Has to come first: the loop below reads normals, uvs and colors at each position's index
    // without checking their lengths.
    if (auto problem = mesh.problem()) {
        return Error{*problem};
    }
    std::vector<Vertex> vertices(mesh.positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // Missing attributes get neutral values, so one vertex layout serves all meshes: normal
        // up, uv zero and white, which leaves a color multiplied by it unchanged.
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
    out.bounds = bounds_of(mesh.positions);
    // Generic over the list type so that the byte size follows the element: 6 indices take 12
    // bytes as 16-bit and 24 as 32-bit. The Vulkan index type passed along must match that width.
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
        // Anything other than the two repeating modes clamps to the edge.
        default:
            return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
        }
    };
    const auto filter = [](FilterMode f) {
        return f == FilterMode::Linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    };
    VkSamplerCreateInfo info{};
    info.magFilter = filter(s.mag_filter);
    info.minFilter = filter(s.min_filter);
    info.mipmapMode = s.mipmap_filter == FilterMode::Linear ? VK_SAMPLER_MIPMAP_MODE_LINEAR
                                                            : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = address(s.address_u);
    info.addressModeV = address(s.address_v);
    info.addressModeW = address(s.address_w);
    // Vulkan requires maxLod to be no smaller than minLod. Settings of -1 and 5 give 0 and 5,
    // while 3 and 2 give 3 and 3.
    info.minLod = std::max(0.0f, s.lod_min);
    info.maxLod = std::max(info.minLod, s.lod_max);
    return render::create_sampler(ctx, info);
}

Result<GpuImage> upload_texture(GpuContext& ctx, const Image& image) {
    // The sides are limited before the byte count is compared, and the product is taken in size_t
    // so that it does not wrap at 32 bits.
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide || image.rgba8.size() != std::size_t{image.width} * image.height * 4) {
        return Error{"pixel count does not match the image size"};
    }
    ImageDesc desc;
    desc.width = image.width;
    desc.height = image.height;
    // With the sRGB format sampling decodes colors to linear values; data such as normals needs
    // the UNORM one, which is read unchanged.
    desc.format = image.settings.srgb ? VK_FORMAT_R8G8B8A8_SRGB : VK_FORMAT_R8G8B8A8_UNORM;
    desc.usage =
        VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    // One level means the full-size image alone.
    desc.mip_levels = image.settings.mipmaps ? full_mip_levels(image.width, image.height) : 1;
    auto out = create_image(ctx, desc);
    if (!out) {
        return out;
    }
    if (auto s = upload_image(ctx, out.value(), image.rgba8); !s) {
        return Error{s.error()};
    }
    return out;
}

} // namespace velmora::render::scene3d
