#pragma once
// Shader modules, pipeline layouts and graphics pipelines for dynamic rendering: the one place
// where the UI pass and the 3D passes build their pipeline state.
#include "velmora/render/gpu_context.hpp"

#include <cstdint>
#include <span>

namespace velmora::render {

[[nodiscard]] Result<UniqueShaderModule> create_shader_module(GpuContext& ctx,
                                                              std::span<const uint32_t> spirv);

[[nodiscard]] Result<UniquePipelineLayout>
create_pipeline_layout(GpuContext& ctx, std::span<const VkDescriptorSetLayout> sets,
                       std::span<const VkPushConstantRange> push_constants = {});

enum class Blending : uint8_t {
    Opaque,
    Alpha, // straight alpha over what is there; alpha itself accumulates as coverage
};

// Triangle lists with viewport and scissor as dynamic state; nothing is culled unless the cull mode is
// dynamic too.
struct GraphicsPipelineDesc {
    VkShaderModule vertex = VK_NULL_HANDLE;
    VkShaderModule fragment = VK_NULL_HANDLE; // none for a depth-only pass
    VkPipelineLayout layout = VK_NULL_HANDLE;
    std::span<const VkVertexInputBindingDescription> bindings;
    std::span<const VkVertexInputAttributeDescription> attributes;
    VkFormat color_format = VK_FORMAT_UNDEFINED; // none: no colour attachment
    VkFormat depth_format = VK_FORMAT_UNDEFINED; // none: no depth attachment and no depth test
    bool depth_write = true;
    Blending blending = Blending::Opaque;
    bool dynamic_cull_mode = false;
};

[[nodiscard]] Result<UniquePipeline> create_graphics_pipeline(GpuContext& ctx,
                                                              const GraphicsPipelineDesc& desc);

// Sets the viewport and scissor to the whole of `extent`.
void set_full_viewport(VkCommandBuffer cmd, VkExtent2D extent);

} // namespace velmora::render
