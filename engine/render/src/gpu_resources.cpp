/*
 * Creates buffers and images, binds memory from the context's allocator to them, and fills images
 * with pixels. The create functions hand each raw handle to an owning wrapper right after
 * creation, so a later failure releases what was already made. A GpuImage remembers its current
 * layout in layout_, which transition and record_mip_chain update while recording; the value is
 * therefore right only if command buffers are submitted in recording order. Uploads and initial
 * clears go through submit_and_wait and block until the GPU has finished.
 */
#include "velmora/render/gpu_resources.hpp"

#include <algorithm>
#include <cstring>

namespace velmora::render {

uint32_t bytes_per_pixel(VkFormat format) {
    switch (format) {
    case VK_FORMAT_R8_UNORM:
        return 1;
    // Formats not listed count as 4 bytes, so one with another pixel size needs its own case;
    // upload_image derives the expected data size from this.
    default:
        return 4;
    }
}

Result<GpuBuffer> create_buffer(GpuContext& ctx, VkDeviceSize size, VkBufferUsageFlags usage, MemoryUse use) {
    // Vulkan does not allow buffers of size zero, so they are turned down before the call.
    if (size == 0)
        return Error{"empty buffer"};
    auto info = vk_info<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    info.size = size;
    info.usage = usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VkBuffer b = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateBuffer(ctx.device(), &info, nullptr, &b), "vkCreateBuffer"); !s)
        return Error{s.error()};
    GpuBuffer out;
    out.buffer = UniqueBuffer(ctx.device(), b);
    out.size = size;
    VkMemoryRequirements req{};
    // The driver may need more bytes than size or a stricter alignment, so the allocation follows
    // req.
    vkGetBufferMemoryRequirements(ctx.device(), b, &req);
    auto mem = ctx.allocator().allocate(req, use);
    if (!mem)
        return Error{mem.error()};
    out.memory = std::move(mem.value());
    // The allocation is a range inside a shared block, so the offset has to be passed along with
    // the memory handle.
    if (auto s = vk_check(vkBindBufferMemory(ctx.device(), b, out.memory.memory(), out.memory.offset()),
                          "vkBindBufferMemory");
        !s)
        return Error{s.error()};
    return out;
}

// Counts the halvings of the longer side down to 1, plus the base level. For 800x600 the sides are
// 800, 400, 200, 100, 50, 25, 12, 6, 3 and 1, giving 10 levels.
uint32_t full_mip_levels(uint32_t width, uint32_t height) {
    uint32_t levels = 1;
    for (uint32_t side = std::max(width, height); side > 1; side /= 2)
        ++levels;
    return levels;
}

void record_layout_change(VkCommandBuffer cmd, VkImage image, VkImageLayout from, VkImageLayout to,
                          const VkImageSubresourceRange& range) {
    auto b = vk_info<VkImageMemoryBarrier2>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2);
    // Waits for all earlier commands and holds back all later ones. This is broad but correct for
    // any pair of layouts, so callers need not name stages.
    b.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    b.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    b.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    b.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    b.oldLayout = from;
    b.newLayout = to;
    // Ignoring both families means the barrier changes the layout only, with no transfer of
    // ownership between queues.
    b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.image = image;
    b.subresourceRange = range;
    auto dep = vk_info<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    dep.imageMemoryBarrierCount = 1;
    dep.pImageMemoryBarriers = &b;
    vkCmdPipelineBarrier2(cmd, &dep);
}

Result<UniqueImageView> create_image_view(GpuContext& ctx, VkImage image, VkFormat format,
                                          const VkImageSubresourceRange& range) {
    auto info = vk_info<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO);
    info.image = image;
    info.viewType = VK_IMAGE_VIEW_TYPE_2D;
    info.format = format;
    info.subresourceRange = range;
    VkImageView view = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateImageView(ctx.device(), &info, nullptr, &view), "vkCreateImageView"); !s)
        return Error{s.error()};
    return UniqueImageView(ctx.device(), view);
}

// Uses the remembered layout as the old one and then stores the new one. Changing the image's
// layout elsewhere without updating layout_ would make the next barrier wrong.
void GpuImage::transition(VkCommandBuffer cmd, VkImageLayout layout) {
    record_layout_change(cmd, image_.get(), layout_, layout, range());
    layout_ = layout;
}

// Fills levels 1 and up by halving the level before. On entry level 0 must hold the pixels and all
// levels must be in TRANSFER_DST_OPTIMAL; on exit all are ready for shader reads.
void GpuImage::record_mip_chain(VkCommandBuffer cmd) {
    VkImage image = image_.get();
    const auto level_range = [&](uint32_t level) { return VkImageSubresourceRange{aspect_, level, 1, 0, 1}; };
    auto w = static_cast<int32_t>(extent_.width);
    auto h = static_cast<int32_t>(extent_.height);
    for (uint32_t level = 1; level < levels_; ++level) {
        // The level written last becomes the source of the next blit. The barrier also makes the
        // blit wait until that write is complete.
        record_layout_change(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                             VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, level_range(level - 1));
        // Clamping keeps the short side at 1 once it runs out: 5x2 goes to 2x1 and then 1x1, where
        // plain halving would give a height of 0.
        const int32_t next_w = std::max(1, w / 2);
        const int32_t next_h = std::max(1, h / 2);
        VkImageBlit blit{};
        blit.srcSubresource = {aspect_, level - 1, 0, 1};
        blit.srcOffsets[1] = {w, h, 1};
        blit.dstSubresource = {aspect_, level, 0, 1};
        blit.dstOffsets[1] = {next_w, next_h, 1};
        vkCmdBlitImage(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, image,
                       VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &blit, VK_FILTER_LINEAR);
        // This level is not needed again, so it moves to its final layout.
        record_layout_change(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                             VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, level_range(level - 1));
        w = next_w;
        h = next_h;
    }
    // The last level was never a source, so it is still in the destination layout. With a single
    // level the loop does not run and this handles level 0.
    record_layout_change(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                         VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, level_range(levels_ - 1));
    // Set by hand because the barriers above worked level by level and bypassed transition.
    layout_ = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
}

Result<GpuImage> create_image(GpuContext& ctx, const ImageDesc& desc) {
    if (desc.width == 0 || desc.height == 0 || desc.width > kMaxImageSide || desc.height > kMaxImageSide)
        return Error{"image size out of range"};
    // A chain longer than full_mip_levels would go past 1x1, which Vulkan rejects.
    if (desc.mip_levels == 0 || desc.mip_levels > full_mip_levels(desc.width, desc.height))
        return Error{"mip level count out of range"};
    auto info = vk_info<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    info.imageType = VK_IMAGE_TYPE_2D;
    info.format = desc.format;
    info.extent = {desc.width, desc.height, 1};
    info.mipLevels = desc.mip_levels;
    info.arrayLayers = 1;
    info.samples = VK_SAMPLE_COUNT_1_BIT;
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = desc.usage;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkImage img = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateImage(ctx.device(), &info, nullptr, &img), "vkCreateImage"); !s)
        return Error{s.error()};
    GpuImage out;
    out.image_ = UniqueImage(ctx.device(), img);
    out.format_ = desc.format;
    out.extent_ = {desc.width, desc.height};
    out.usage_ = desc.usage;
    out.aspect_ = desc.aspect;
    out.levels_ = desc.mip_levels;
    VkMemoryRequirements req{};
    vkGetImageMemoryRequirements(ctx.device(), img, &req);
    auto mem = ctx.allocator().allocate(req, MemoryUse::DeviceLocal);
    if (!mem)
        return Error{mem.error()};
    out.memory_ = std::move(mem.value());
    if (auto s = vk_check(vkBindImageMemory(ctx.device(), img, out.memory_.memory(), out.memory_.offset()),
                          "vkBindImageMemory");
        !s)
        return Error{s.error()};
    // Comes after binding, because Vulkan requires an image to have memory before a view of it is
    // made.
    auto view = create_image_view(ctx, img, desc.format, out.range());
    if (!view)
        return Error{view.error()};
    out.view_ = std::move(view.value());
    return out;
}

// Makes a color image that can be drawn to, sampled and copied. It is cleared to zero and left in
// the shader-read layout, so sampling it before the first draw gives defined contents.
Result<GpuImage> create_render_target(GpuContext& ctx, uint32_t width, uint32_t height) {
    ImageDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = VK_FORMAT_B8G8R8A8_SRGB;
    desc.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT |
                 VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    auto image = create_image(ctx, desc);
    if (!image)
        return image;
    GpuImage& img = image.value();
    // Capturing img by reference works because the callback runs inside this call, before image is
    // returned.
    auto s = ctx.submit_and_wait([&](VkCommandBuffer cmd) {
        img.transition(cmd, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        const VkClearColorValue zero{};
        const VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
        vkCmdClearColorImage(cmd, img.image(), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &zero, 1, &range);
        img.transition(cmd, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    });
    if (!s)
        return Error{s.error()};
    return image;
}

Status upload_image(GpuContext& ctx, GpuImage& image, std::span<const uint8_t> pixels) {
    // The cast makes the product 64-bit before multiplying. A 256x128 image at 4 bytes per pixel
    // needs exactly 131072 bytes.
    const VkDeviceSize size =
        VkDeviceSize(image.extent().width) * image.extent().height * bytes_per_pixel(image.format());
    if (pixels.size() != size)
        return Error{"pixel data does not match the image size"};
    // record_mip_chain blits from the image's own levels, which needs transfer source usage; with
    // one level there is no blit.
    if (image.mip_levels() > 1 && !(image.usage() & VK_IMAGE_USAGE_TRANSFER_SRC_BIT))
        return Error{"an image with mip levels must be a transfer source"};
    auto staging = create_buffer(ctx, size, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, MemoryUse::HostVisible);
    if (!staging)
        return Error{staging.error()};
    // Host-visible memory is mapped by the allocator and chosen to be coherent, so the copy needs
    // no flush before the submit.
    std::memcpy(staging->memory.mapped(), pixels.data(), size);
    return ctx.submit_and_wait([&](VkCommandBuffer cmd) {
        image.transition(cmd, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
        // The zeroed row length and image height tell Vulkan that rows are tightly packed, which
        // matches the size check above.
        VkBufferImageCopy region{};
        region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        region.imageExtent = {image.extent().width, image.extent().height, 1};
        vkCmdCopyBufferToImage(cmd, staging->buffer.get(), image.image(),
                               VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
        // Also needed with one level, since it performs the final change to the shader-read
        // layout.
        image.record_mip_chain(cmd);
    });
}

} // namespace velmora::render
