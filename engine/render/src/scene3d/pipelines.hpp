#pragma once
// Pipeline building for the 3D passes.

#include <velmora/render/gpu_context.hpp>

#include <cstdint>
#include <span>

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
[[nodiscard]] Result<UniqueShaderModule> create_module(GpuContext& ctx, std::span<const std::uint32_t> spirv);

} // namespace velmora::render::scene3d
