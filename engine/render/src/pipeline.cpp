/*
 * Builds shader modules, pipeline layouts and graphics pipelines, and sets the viewport state
 * those pipelines expect. A caller makes modules and a layout first and passes their handles in a
 * GraphicsPipelineDesc; the results come back in owning wrappers, or as an error if Vulkan
 * refuses. Pipelines are made for dynamic rendering, so they name attachment formats instead of a
 * render pass. Viewport and scissor are left dynamic, so set_full_viewport or equivalent commands
 * must be recorded before drawing.
 */
#include "velmora/render/pipeline.hpp"

#include <array>

namespace velmora::render {

Result<UniqueShaderModule> create_shader_module(GpuContext& ctx, std::span<const uint32_t> spirv) {
    auto info = vk_info<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
    // Vulkan wants the size in bytes although the code is given as 32-bit words: 100 words give
    // 400.
    info.codeSize = spirv.size_bytes();
    info.pCode = spirv.data();
    VkShaderModule m = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateShaderModule(ctx.device(), &info, nullptr, &m), "vkCreateShaderModule"); !s)
        return Error{s.error()};
    return UniqueShaderModule(ctx.device(), m);
}

// Either span may be empty; its count is then 0 and Vulkan ignores the pointer. The order of sets
// decides the set numbers that shaders use.
Result<UniquePipelineLayout> create_pipeline_layout(GpuContext& ctx,
                                                    std::span<const VkDescriptorSetLayout> sets,
                                                    std::span<const VkPushConstantRange> push_constants) {
    auto info = vk_info<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    info.setLayoutCount = static_cast<uint32_t>(sets.size());
    info.pSetLayouts = sets.data();
    info.pushConstantRangeCount = static_cast<uint32_t>(push_constants.size());
    info.pPushConstantRanges = push_constants.data();
    VkPipelineLayout layout = VK_NULL_HANDLE;
    if (auto s =
            vk_check(vkCreatePipelineLayout(ctx.device(), &info, nullptr, &layout), "vkCreatePipelineLayout");
        !s)
        return Error{s.error()};
    return UniquePipelineLayout(ctx.device(), layout);
}

// An undefined format in desc means the attachment is absent, which allows color-only and
// depth-only pipelines. The state structures below are locals linked by pointer, so they must all
// stay alive until vkCreateGraphicsPipelines returns.
Result<UniquePipeline> create_graphics_pipeline(GpuContext& ctx, const GraphicsPipelineDesc& desc) {
    const bool has_color = desc.color_format != VK_FORMAT_UNDEFINED;
    const bool has_depth = desc.depth_format != VK_FORMAT_UNDEFINED;
    std::array<VkPipelineShaderStageCreateInfo, 2> stages{};
    uint32_t stage_count = 0;
    for (const auto& [stage, module] : {std::pair{VK_SHADER_STAGE_VERTEX_BIT, desc.vertex},
                                        std::pair{VK_SHADER_STAGE_FRAGMENT_BIT, desc.fragment}}) {
        // A missing module is skipped and the used stages stay packed at the front, so a
        // depth-only pipeline can go without a fragment shader and have a stage_count of 1.
        if (module == VK_NULL_HANDLE)
            continue;
        auto& info = stages[stage_count++];
        info = vk_info<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
        info.stage = stage;
        info.module = module;
        // Shaders must name their entry point main.
        info.pName = "main";
    }

    auto vin = vk_info<VkPipelineVertexInputStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
    // Both spans may be empty, for a vertex shader that makes its positions without vertex
    // buffers.
    vin.vertexBindingDescriptionCount = static_cast<uint32_t>(desc.bindings.size());
    vin.pVertexBindingDescriptions = desc.bindings.data();
    vin.vertexAttributeDescriptionCount = static_cast<uint32_t>(desc.attributes.size());
    vin.pVertexAttributeDescriptions = desc.attributes.data();
    auto ia = vk_info<VkPipelineInputAssemblyStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
    ia.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    auto vp =
        vk_info<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
    // Only the counts are fixed here; the rectangles themselves are dynamic state, so their
    // pointers are ignored.
    vp.viewportCount = 1;
    vp.scissorCount = 1;
    auto rs = vk_info<VkPipelineRasterizationStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
    rs.polygonMode = VK_POLYGON_MODE_FILL;
    // Both sides of a triangle are drawn, unless dynamic_cull_mode is on, in which case this value
    // is ignored.
    rs.cullMode = VK_CULL_MODE_NONE;
    rs.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
    rs.lineWidth = 1.0f;
    auto ms = vk_info<VkPipelineMultisampleStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
    ms.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
    auto depth = vk_info<VkPipelineDepthStencilStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO);
    depth.depthTestEnable = VK_TRUE;
    // With writes off the depth test still runs, so such geometry is hidden by nearer surfaces
    // without hiding what is drawn later.
    depth.depthWriteEnable = desc.depth_write ? VK_TRUE : VK_FALSE;
    // Smaller depth is nearer. Equal depth passes, so the same geometry can be drawn again over an
    // earlier pass.
    depth.depthCompareOp = VK_COMPARE_OP_LESS_OR_EQUAL;
    VkPipelineColorBlendAttachmentState blend{};
    // Needed without blending as well: a zero mask would write no color at all.
    blend.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT |
                           VK_COLOR_COMPONENT_A_BIT;
    if (desc.blending == Blending::Alpha) {
        blend.blendEnable = VK_TRUE;
        // Colors are expected without alpha multiplied in. A source alpha of 0.25 gives 0.25 of
        // the new color plus 0.75 of the old.
        blend.srcColorBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
        blend.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
        blend.colorBlendOp = VK_BLEND_OP_ADD;
        // Alpha uses a factor of ONE so that coverage adds up: 0.25 over an opaque target gives
        // 0.25 + 0.75 * 1 = 1, and the target stays opaque.
        blend.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
        blend.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
        blend.alphaBlendOp = VK_BLEND_OP_ADD;
    }
    auto cb = vk_info<VkPipelineColorBlendStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
    // Must agree with colorAttachmentCount in the rendering info below, hence the same condition.
    cb.attachmentCount = has_color ? 1 : 0;
    cb.pAttachments = &blend;
    const VkDynamicState dynamic[3] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR,
                                       VK_DYNAMIC_STATE_CULL_MODE};
    auto ds = vk_info<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
    // Cull mode stands last in the array, so a count of 2 leaves it out. With 3, the caller must
    // record vkCmdSetCullMode before drawing.
    ds.dynamicStateCount = desc.dynamic_cull_mode ? 3 : 2;
    ds.pDynamicStates = dynamic;
    auto rendering = vk_info<VkPipelineRenderingCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO);
    rendering.colorAttachmentCount = has_color ? 1 : 0;
    rendering.pColorAttachmentFormats = &desc.color_format;
    // VK_FORMAT_UNDEFINED passes straight through and tells Vulkan there is no depth attachment.
    rendering.depthAttachmentFormat = desc.depth_format;

    auto info = vk_info<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO);
    // This structure takes the place of a render pass. The formats in it must match the
    // attachments used when drawing.
    info.pNext = &rendering;
    info.stageCount = stage_count;
    info.pStages = stages.data();
    info.pVertexInputState = &vin;
    info.pInputAssemblyState = &ia;
    info.pViewportState = &vp;
    info.pRasterizationState = &rs;
    info.pMultisampleState = &ms;
    // Depth state is supplied only when there is a depth attachment for it to act on.
    info.pDepthStencilState = has_depth ? &depth : nullptr;
    info.pColorBlendState = &cb;
    info.pDynamicState = &ds;
    info.layout = desc.layout;
    VkPipeline p = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateGraphicsPipelines(ctx.device(), VK_NULL_HANDLE, 1, &info, nullptr, &p),
                          "vkCreateGraphicsPipelines");
        !s)
        return Error{s.error()};
    return UniquePipeline(ctx.device(), p);
}

// Covers the whole target with the full depth range of 0 to 1. The viewport height is positive, so
// y points down as is usual in Vulkan.
void set_full_viewport(VkCommandBuffer cmd, VkExtent2D extent) {
    const VkViewport viewport{0, 0, float(extent.width), float(extent.height), 0, 1};
    // The scissor is set along with the viewport because both are dynamic in these pipelines; a
    // draw with either one unset is invalid.
    const VkRect2D scissor{{0, 0}, extent};
    vkCmdSetViewport(cmd, 0, 1, &viewport);
    vkCmdSetScissor(cmd, 0, 1, &scissor);
}

} // namespace velmora::render
