#pragma once
// Pipelines of the 3D passes: the mesh vertex layout and the state each kind of pass needs.

#include <velmora/render/pipeline.hpp>

#include <cstdint>

namespace velmora::render::scene3d {

enum class PipelineKind : std::uint8_t { Opaque, Blend, Shadow };

struct PipelineDesc {
    VkShaderModule vertex = VK_NULL_HANDLE;
    VkShaderModule fragment = VK_NULL_HANDLE; // none for the shadow pass
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkFormat color_format = VK_FORMAT_UNDEFINED; // none for the shadow pass
    PipelineKind kind = PipelineKind::Opaque;
};

// Cull mode is dynamic state; blending and depth writes follow `kind`.
[[nodiscard]] Result<UniquePipeline> create_pipeline(GpuContext& ctx, const PipelineDesc& desc);

} // namespace velmora::render::scene3d
