/*
 * Draws a UiDrawList with instanced quads: record copies the quads into a per-slot vertex buffer,
 * then issues one draw per batch with that batch's descriptor set from the texture store.
 * Pipelines are built on first use for each target format. sync_atlas brings the glyph texture up
 * to date and should run before record, or text is drawn from the previous atlas contents.
 */
#include "velmora/render/ui_renderer.hpp"

#include "velmora/render/pipeline.hpp"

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

// Must match the push constant block in both shaders, because the bytes are copied as they are.
struct Push {
    float viewport[2];
    uint32_t encode_srgb;
};

bool is_srgb(VkFormat f) {
    return f == VK_FORMAT_B8G8R8A8_SRGB || f == VK_FORMAT_R8G8B8A8_SRGB ||
           f == VK_FORMAT_A8B8G8R8_SRGB_PACK32;
}

} // namespace

// The pipeline layout uses the texture store's own set layout, which is what makes the store's
// descriptor sets bindable in record.
Result<std::unique_ptr<UiRenderer>> UiRenderer::create(GpuContext& ctx, TextureStore& textures) {
    std::unique_ptr<UiRenderer> ui(new UiRenderer(ctx, textures));
    auto v = create_shader_module(ctx, kVertSpv);
    auto f = create_shader_module(ctx, kFragSpv);
    if (!v || !f)
        return Error{"cannot load the UI shaders"};
    ui->vert_ = std::move(v.value());
    ui->frag_ = std::move(f.value());

    const VkPushConstantRange range{VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0,
                                    sizeof(Push)};
    const VkDescriptorSetLayout set_layout = textures.layout();
    auto layout = create_pipeline_layout(ctx, {&set_layout, 1}, {&range, 1});
    if (!layout)
        return Error{layout.error()};
    ui->layout_ = std::move(layout.value());
    return ui;
}

// With dynamic rendering the colour format is part of the pipeline, so each format needs its own.
// The cache owns the pipeline and the caller gets a plain handle.
Result<VkPipeline> UiRenderer::pipeline_for(VkFormat format) {
    if (auto it = pipelines_.find(format); it != pipelines_.end())
        return it->second.get();

    // Instance rate advances the attributes once per quad rather than once per vertex, so all six
    // vertices of a quad read the same UiQuad.
    const VkVertexInputBindingDescription binding{0, sizeof(UiQuad), VK_VERTEX_INPUT_RATE_INSTANCE};
    VkVertexInputAttributeDescription attrs[8];
    const uint32_t offsets[7] = {offsetof(UiQuad, rect),         offsetof(UiQuad, color),
                                 offsetof(UiQuad, border_color), offsetof(UiQuad, radii),
                                 offsetof(UiQuad, border),       offsetof(UiQuad, uv),
                                 offsetof(UiQuad, clip)};
    // Locations 0 to 6 are four-float fields in the order of the offsets array; location 7 is the
    // integer kind. The order has to agree with the vertex shader's inputs.
    for (uint32_t i = 0; i < 7; ++i)
        attrs[i] = {i, 0, VK_FORMAT_R32G32B32A32_SFLOAT, offsets[i]};
    attrs[7] = {7, 0, VK_FORMAT_R32_UINT, static_cast<uint32_t>(offsetof(UiQuad, kind))};

    GraphicsPipelineDesc desc;
    desc.vertex = vert_.get();
    desc.fragment = frag_.get();
    desc.layout = layout_.get();
    desc.bindings = {&binding, 1};
    desc.attributes = attrs;
    desc.color_format = format;
    desc.blending = Blending::Alpha;
    auto p = create_graphics_pipeline(ctx_, desc);
    if (!p)
        return Error{p.error()};
    return pipelines_.emplace(format, std::move(p.value())).first->second.get();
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
        // The new image is filled before it is swapped in, so a failed creation or upload leaves
        // the old atlas in place. Going through replace keeps atlas_ valid across a resize.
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
    // Stored only after success, so a failed sync is tried again on the next call.
    atlas_version_ = atlas.version();
    return Ok{};
}

// The target must already be in the colour attachment layout, and the GPU must have finished with
// this slot's previous frame, because its instance buffer is overwritten or replaced here. An
// empty target records nothing, not even the clear.
Status UiRenderer::record(VkCommandBuffer cmd, uint32_t slot, const UiDrawList& list,
                          const ColorTarget& target, std::optional<std::array<float, 4>> clear_linear) {
    if (slot >= kSlots)
        return Error{"frame slot out of range"};
    if (target.extent.width == 0 || target.extent.height == 0)
        return Ok{};
    auto pipeline = pipeline_for(target.format);
    if (!pipeline)
        return Error{pipeline.error()};

    // Room for at least one quad, so an empty list still has a buffer to bind while the clear goes
    // ahead.
    const VkDeviceSize needed = std::max<VkDeviceSize>(1, list.quads.size()) * sizeof(UiQuad);
    GpuBuffer& buf = instances_[slot];
    if (buf.size < needed) {
        // Growth at least doubles the buffer to avoid reallocating for each small increase.
        // Counted in quads, 10 requests 64, then 65 requests 128, then 300 requests 300.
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
    // Without a clear colour the existing contents are kept and the UI is blended over them.
    color.loadOp = clear_linear ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
    color.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    if (clear_linear) {
        auto c = *clear_linear;
        // The attachment does no encoding here, so the clear colour is encoded by hand: linear 0.5
        // is stored as about 0.735. Alpha stays as it is.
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
    // Every error return lies above this call, so a begun rendering scope is always ended.
    vkCmdBeginRendering(cmd, &rinfo);

    set_full_viewport(cmd, target.extent);
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline.value());
    Push push{{float(target.extent.width), float(target.extent.height)}, is_srgb(target.format) ? 0u : 1u};
    vkCmdPushConstants(cmd, layout_.get(), VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, 0,
                       sizeof(Push), &push);
    VkDeviceSize offset = 0;
    VkBuffer vb = buf.buffer.get();
    vkCmdBindVertexBuffers(cmd, 0, 1, &vb, &offset);
    for (const UiBatch& batch : list.batches) {
        // Subtracting after the first check avoids the wraparound that adding first and count
        // could cause. With 10 quads, first 8 and count 3, only 2 remain and the batch is skipped.
        if (batch.count == 0 || batch.first >= list.quads.size() ||
            list.quads.size() - batch.first < batch.count)
            continue;
        // kGlyphAtlas is a placeholder that is swapped for the real atlas handle, so it is tested
        // first. Batches made only of shapes have no image and use white, as a set must still be
        // bound.
        const ImageHandle image = batch.image == kGlyphAtlas ? atlas_
                                  : batch.image.valid()      ? batch.image
                                                             : textures_.white();
        VkDescriptorSet set = textures_.descriptor(image);
        if (set == VK_NULL_HANDLE)
            continue; // the image is gone: skip its quads rather than sample a freed view
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, layout_.get(), 0, 1, &set, 0, nullptr);
        // The first instance picks the quads: first 3 and count 2 draws quads 3 and 4.
        vkCmdDraw(cmd, 6, batch.count, 0, batch.first);
    }
    vkCmdEndRendering(cmd);
    return Ok{};
}

Status render_ui_offscreen(GpuContext& ctx, UiRenderer& ui, GpuImage& target, const UiDrawList& list,
                           const std::array<float, 4>& clear_linear) {
    // The callback's outcome is kept apart from the submit status, and a recording error is
    // reported first. The target ends in the shader-read layout even when record fails.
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
