/*
 * Turns a pass kind into graphics pipeline state over the interleaved Vertex layout, where a
 * shadow pipeline drops the fragment stage and colour format and the others differ in blending and
 * depth writes.
 */
#include "pipelines.hpp"

#include "gpu_objects.hpp"

#include <cstddef>

namespace velmora::render::scene3d {

Result<UniquePipeline> create_pipeline(GpuContext& ctx, const PipelineDesc& desc) {
    const bool shadow = desc.kind == PipelineKind::Shadow;
    // `out` points at these locals, so it must not outlive this call.
    const VkVertexInputBindingDescription binding{0, sizeof(Vertex), VK_VERTEX_INPUT_RATE_VERTEX};
    const VkVertexInputAttributeDescription attrs[4] = {
        {0, 0, VK_FORMAT_R32G32B32_SFLOAT, static_cast<uint32_t>(offsetof(Vertex, position))},
        {1, 0, VK_FORMAT_R32G32B32_SFLOAT, static_cast<uint32_t>(offsetof(Vertex, normal))},
        {2, 0, VK_FORMAT_R32G32_SFLOAT, static_cast<uint32_t>(offsetof(Vertex, uv))},
        {3, 0, VK_FORMAT_R32G32B32A32_SFLOAT, static_cast<uint32_t>(offsetof(Vertex, color))},
    };
    GraphicsPipelineDesc out;
    out.vertex = desc.vertex;
    out.fragment = shadow ? VK_NULL_HANDLE : desc.fragment;
    out.layout = desc.layout;
    out.bindings = {&binding, 1};
    out.attributes = {attrs, shadow ? 1u : 4u}; // the shadow pass reads positions only
    out.color_format = shadow ? VK_FORMAT_UNDEFINED : desc.color_format;
    out.depth_format = kDepthFormat;
    // Blended surfaces write no depth, so one drawn earlier cannot hide another drawn after it.
    out.depth_write = desc.kind != PipelineKind::Blend;
    out.blending = desc.kind == PipelineKind::Blend ? Blending::Alpha : Blending::Opaque;
    out.dynamic_cull_mode = true;
    return create_graphics_pipeline(ctx, out);
}

} // namespace velmora::render::scene3d
