#pragma once
// GPU copies of 3D assets: depth images, meshes and textures with their samplers.

#include "bounds.hpp"

#include <velmora/asset/image.hpp>
#include <velmora/render/gpu_resources.hpp>
#include <velmora/render/scene3d/mesh.hpp>

#include <optional>

namespace velmora::render::scene3d {

inline constexpr VkFormat kDepthFormat = VK_FORMAT_D32_SFLOAT;

// A depth attachment of `extent`, also usable as `extra_usage` says (e.g. sampled for shadows).
[[nodiscard]] Result<GpuImage> create_depth_image(GpuContext& ctx, VkExtent2D extent,
                                                  VkImageUsageFlags extra_usage);

// Interleaved vertex: position, normal, uv, colour.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
};

struct GpuMesh {
    GpuBuffer vertices;
    GpuBuffer indices; // empty when drawn without indices
    VkIndexType index_type = VK_INDEX_TYPE_UINT16;
    std::uint32_t count = 0;
    Aabb bounds; // of the positions, in the mesh's own space
};

// Uploads a checked mesh (see Mesh::problem).
[[nodiscard]] Result<GpuMesh> upload_mesh(GpuContext& ctx, const Mesh& mesh);

[[nodiscard]] Result<UniqueSampler> create_sampler(GpuContext& ctx, const SamplerSettings& settings);

// A sampled texture, with a full mip chain when its settings ask for one; ready for sampling.
[[nodiscard]] Result<GpuImage> upload_texture(GpuContext& ctx, const Image& image);

} // namespace velmora::render::scene3d
