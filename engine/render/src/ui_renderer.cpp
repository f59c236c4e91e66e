#include "velmora/render/ui_renderer.hpp"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace velmora::render {

namespace {

const uint32_t kVertSpv[] =
#include "ui.vert.inc"
    ;
const uint32_t kFragSpv[] =
#include "ui.frag.inc"
    ;

struct Push {
    float viewport[2];
    uint32_t encode_srgb;
};

bool is_srgb(VkFormat f) {
    return f == VK_FORMAT_B8G8R8A8_SRGB || f == VK_FORMAT_R8G8B8A8_SRGB ||
           f == VK_FORMAT_A8B8G8R8_SRGB_PACK32;
}

Result<UniqueShaderModule> make_module(VkDevice dev, const uint32_t* code, size_t bytes) {
    auto info = vk_info<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
    info.codeSize = bytes;
    info.pCode = code;
    VkShaderModule m = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateShaderModule(dev, &info, nullptr, &m), "vkCreateShaderModule"); !s)
        return Error{s.error()};
    return UniqueShaderModule(dev, m);
}

} // namespace

Result<std::unique_ptr<UiRenderer>> UiRenderer::create(GpuContext& ctx, TextureStore& textures) {
    std::unique_ptr<UiRenderer> ui(new UiRenderer(ctx, textures));
    VkDevice dev = ctx.device();
    auto v = make_module(dev, kVertSpv, sizeof(kVertSpv));
    auto f = make_module(dev, kFragSpv, sizeof(kFragSpv));
    if (!v || !f)
        return Error{"cannot load the UI shaders"};
    ui->vert_ = std::move(v.value());
    ui->frag_ = std::move(f.value());

    VkPushConstantRange range{VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof(Push)};
    VkDescriptorSetLayout set_layout = textures.layout();
    auto linfo = vk_info<VkPipelineLayoutCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO);
    linfo.setLayoutCount = 1;
    linfo.pSetLayouts = &set_layout;
    linfo.pushConstantRangeCount = 1;
    linfo.pPushConstantRanges = &range;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreatePipelineLayout(dev, &linfo, nullptr, &layout), "vkCreatePipelineLayout");
        !s)
        return Error{s.error()};
    ui->layout_ = UniquePipelineLayout(dev, layout);
    return ui;
}

Result<VkPipeline> UiRenderer::pipeline_for(VkFormat format) {
    if (auto it = pipelines_.find(format); it != pipelines_.end())
        return it->second.get();

    VkPipelineShaderStageCreateInfo stages[2]{};
    stages[0] = vk_info<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = vert_.get();
    stages[0].pName = "main";
    stages[1] = vk_info<VkPipelineShaderStageCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO);
    stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
    stages[1].module = frag_.get();
    stages[1].pName = "main";

    VkVertexInputBindingDescription binding{0, sizeof(UiQuad), VK_VERTEX_INPUT_RATE_INSTANCE};
    VkVertexInputAttributeDescription attrs[8];
    const uint32_t offsets[7] = {offsetof(UiQuad, rect),         offsetof(UiQuad, color),
                                 offsetof(UiQuad, border_color), offsetof(UiQuad, radii),
                                 offsetof(UiQuad, border),       offsetof(UiQuad, uv),
                                 offsetof(UiQuad, clip)};
    for (uint32_t i = 0; i < 7; ++i)
        attrs[i] = {i, 0, VK_FORMAT_R32G32B32A32_SFLOAT, offsets[i]};
    attrs[7] = {7, 0, VK_FORMAT_R32_UINT, static_cast<uint32_t>(offsetof(UiQuad, kind))};
    auto vin = vk_info<VkPipelineVertexInputStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO);
    vin.vertexBindingDescriptionCount = 1;
    vin.pVertexBindingDescriptions = &binding;
    vin.vertexAttributeDescriptionCount = 8;
    vin.pVertexAttributeDescriptions = attrs;

    auto ia = vk_info<VkPipelineInputAssemblyStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO);
    ia.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    auto vp =
        vk_info<VkPipelineViewportStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO);
    vp.viewportCount = 1;
    vp.scissorCount = 1;
    auto rs = vk_info<VkPipelineRasterizationStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO);
    rs.polygonMode = VK_POLYGON_MODE_FILL;
    rs.cullMode = VK_CULL_MODE_NONE;
    rs.lineWidth = 1.0f;
    auto ms = vk_info<VkPipelineMultisampleStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO);
    ms.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
    VkPipelineColorBlendAttachmentState blend{};
    blend.blendEnable = VK_TRUE;
    blend.srcColorBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
    blend.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    blend.colorBlendOp = VK_BLEND_OP_ADD;
    blend.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
    blend.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    blend.alphaBlendOp = VK_BLEND_OP_ADD;
    blend.colorWriteMask = VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT |
                           VK_COLOR_COMPONENT_A_BIT;
    auto cb = vk_info<VkPipelineColorBlendStateCreateInfo>(
        VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO);
    cb.attachmentCount = 1;
    cb.pAttachments = &blend;
    VkDynamicState dyn[2] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    auto ds = vk_info<VkPipelineDynamicStateCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO);
    ds.dynamicStateCount = 2;
    ds.pDynamicStates = dyn;
    auto rendering = vk_info<VkPipelineRenderingCreateInfo>(VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO);
    rendering.colorAttachmentCount = 1;
    rendering.pColorAttachmentFormats = &format;

    auto info = vk_info<VkGraphicsPipelineCreateInfo>(VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO);
    info.pNext = &rendering;
    info.stageCount = 2;
    info.pStages = stages;
    info.pVertexInputState = &vin;
    info.pInputAssemblyState = &ia;
    info.pViewportState = &vp;
    info.pRasterizationState = &rs;
    info.pMultisampleState = &ms;
    info.pColorBlendState = &cb;
    info.pDynamicState = &ds;
    info.layout = layout_.get();
    VkPipeline p = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateGraphicsPipelines(ctx_.device(), VK_NULL_HANDLE, 1, &info, nullptr, &p),
                          "vkCreateGraphicsPipelines");
        !s)
        return Error{s.error()};
    pipelines_.emplace(format, UniquePipeline(ctx_.device(), p));
    return p;
}

Status UiRenderer::sync_atlas(const GlyphAtlas& atlas) {
    if (atlas.version() == atlas_version_ && atlas_.valid())
        return Ok{};
    ImageDesc desc;
    desc.width = atlas.width();
    desc.height = atlas.height();
    desc.format = VK_FORMAT_R8_UNORM;
    const bool resized =
        !atlas_.valid() || atlas_extent_.width != atlas.width() || atlas_extent_.height != atlas.height();
    if (resized) {
        auto image = create_image(ctx_, desc);
        if (!image)
            return Error{image.error()};
        if (auto s = upload_image(ctx_, image.value(), atlas.pixels()); !s)
            return s;
        if (atlas_.valid()) {
            if (auto s = textures_.replace(atlas_, std::move(image.value())); !s)
                return s;
        } else {
            auto h = textures_.add(std::move(image.value()));
            if (!h)
                return Error{h.error()};
            atlas_ = h.value();
        }
        atlas_extent_ = {atlas.width(), atlas.height()};
    } else if (GpuImage* image = textures_.get(atlas_)) {
        // Same size: the upload's barrier orders it after frames already submitted on this queue.
        if (auto s = upload_image(ctx_, *image, atlas.pixels()); !s)
            return s;
    }
    atlas_version_ = atlas.version();
    return Ok{};
}

Status UiRenderer::record(VkCommandBuffer cmd, uint32_t slot, const UiDrawList& list,
                          const ColorTarget& target, std::optional<std::array<float, 4>> clear_linear) {
    if (slot >= kSlots)
        return Error{"frame slot out of range"};
    if (target.extent.width == 0 || target.extent.height == 0)
        return Ok{};
    auto pipeline = pipeline_for(target.format);
    if (!pipeline)
        return Error{pipeline.error()};

    const VkDeviceSize needed = std::max<VkDeviceSize>(1, list.quads.size()) * sizeof(UiQuad);
    GpuBuffer& buf = instances_[slot];
    if (buf.size < needed) {
        VkDeviceSize size = std::max<VkDeviceSize>(needed, 64 * sizeof(UiQuad));
        size = std::max(size, buf.size * 2);
        auto b = create_buffer(ctx_, size, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, MemoryUse::HostVisible);
        if (!b)
            return Error{b.error()};
        buf = std::move(b.value());
    }
    if (!list.quads.empty())
        std::memcpy(buf.memory.mapped(), list.quads.data(), list.quads.size() * sizeof(UiQuad));

    auto color = vk_info<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    color.imageView = target.view;
    color.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    color.loadOp = clear_linear ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
    color.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    if (clear_linear) {
        auto c = *clear_linear;
        if (!is_srgb(target.format)) // a UNORM target stores encoded values
            for (int i = 0; i < 3; ++i)
                c[i] = c[i] <= 0.0031308f ? c[i] * 12.92f : 1.055f * std::pow(c[i], 1.0f / 2.4f) - 0.055f;
        color.clearValue.color = {{c[0], c[1], c[2], c[3]}};
    }
    auto rinfo = vk_info<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    rinfo.renderArea = {{0, 0}, target.extent};
    rinfo.layerCount = 1;
    rinfo.colorAttachmentCount = 1;
    rinfo.pColorAttachments = &color;
    vkCmdBeginRendering(cmd, &rinfo);

    VkViewport viewport{0, 0, float(target.extent.width), float(target.extent.height), 0, 1};
    VkRect2D scissor{{0, 0}, target.extent};
    vkCmdSetViewport(cmd, 0, 1, &viewport);
    vkCmdSetScissor(cmd, 0, 1, &scissor);
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline.value());
    Push push{{float(target.extent.width), float(target.extent.height)}, is_srgb(target.format) ? 0u : 1u};
    vkCmdPushConstants(cmd, layout_.get(), VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0,
                       sizeof(Push), &push);
    VkDeviceSize offset = 0;
    VkBuffer vb = buf.buffer.get();
    vkCmdBindVertexBuffers(cmd, 0, 1, &vb, &offset);
    for (const UiBatch& batch : list.batches) {
        if (batch.count == 0 || batch.first >= list.quads.size() ||
            list.quads.size() - batch.first < batch.count)
            continue;
        const ImageHandle image = batch.image == kGlyphAtlas ? atlas_
                                  : batch.image.valid()      ? batch.image
                                                             : textures_.white();
        VkDescriptorSet set = textures_.descriptor(image);
        if (set == VK_NULL_HANDLE)
            continue; // the image is gone: skip its quads rather than sample a freed view
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout_.get(), 0, 1, &set, 0, nullptr);
        vkCmdDraw(cmd, 6, batch.count, 0, batch.first);
    }
    vkCmdEndRendering(cmd);
    return Ok{};
}

Status render_ui_offscreen(GpuContext& ctx, UiRenderer& ui, GpuImage& target, const UiDrawList& list,
                           const std::array<float, 4>& clear_linear) {
    Status result = Ok{};
    auto s = ctx.submit_and_wait([&](VkCommandBuffer cmd) {
        target.transition(cmd, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
        result = ui.record(cmd, UiRenderer::kOffscreenSlot, list,
                           {target.view(), target.format(), target.extent()}, clear_linear);
        target.transition(cmd, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    });
    if (!result)
        return result;
    return s;
}

} // namespace velmora::render
