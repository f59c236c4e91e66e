/*
 * Copies GPU images into CPU memory as tightly packed RGBA bytes and writes such pixels to PNG
 * files. Reading an image records a copy into a host-visible buffer between two layout changes,
 * waits for the GPU, then converts the mapped bytes. The recording and converting steps are
 * separate functions, so a caller with its own command buffer can use them, provided it waits for
 * the copy before converting.
 */
#include "velmora/render/readback.hpp"

#include <cstring>
#include <stb_image_write.h>

namespace velmora::render {

Result<Pixels> read_pixels(GpuContext& ctx, VkImage image, VkFormat format, VkExtent2D extent,
                           VkImageLayout layout) {
    const bool bgra = format == VK_FORMAT_B8G8R8A8_SRGB || format == VK_FORMAT_B8G8R8A8_UNORM;
    const bool rgba = format == VK_FORMAT_R8G8B8A8_SRGB || format == VK_FORMAT_R8G8B8A8_UNORM;
    if (!bgra && !rgba)
        return Error{"read_pixels supports 8-bit RGBA and BGRA images only"};
    if (extent.width == 0 || extent.height == 0)
        return Error{"empty image"};
    // The image is put back into its given layout after the copy, and Vulkan does not allow a
    // transition to UNDEFINED.
    if (layout == VK_IMAGE_LAYOUT_UNDEFINED)
        return Error{"the image holds no content yet"};
    // Widened before multiplying: 32768 x 32768 x 4 is 2^32, which would wrap to 0 in 32 bits.
    const VkDeviceSize size = VkDeviceSize(extent.width) * extent.height * 4;
    auto buffer = create_buffer(ctx, size, VK_BUFFER_USAGE_TRANSFER_DST_BIT, MemoryUse::HostVisible);
    if (!buffer)
        return Error{buffer.error()};
    auto s = ctx.submit_and_wait([&](VkCommandBuffer cmd) {
        record_layout_change(cmd, image, layout, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
        record_copy_to_buffer(cmd, image, extent, buffer->buffer.get());
        record_layout_change(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, layout);
    });
    if (!s)
        return Error{s.error()};
    return pixels_from(buffer->memory.mapped(), extent, format);
}

void record_copy_to_buffer(VkCommandBuffer cmd, VkImage image, VkExtent2D extent, VkBuffer buffer) {
    VkBufferImageCopy region{};
    // Mip level 0 and array layer 0. The buffer row length left at zero means rows without
    // padding, which pixels_from() relies on.
    region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    region.imageExtent = {extent.width, extent.height, 1};
    vkCmdCopyImageToBuffer(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, buffer, 1, &region);
}

Pixels pixels_from(const void* texels, VkExtent2D extent, VkFormat format) {
    Pixels out;
    out.width = extent.width;
    out.height = extent.height;
    out.rgba.resize(size_t(extent.width) * extent.height * 4);
    std::memcpy(out.rgba.data(), texels, out.rgba.size());
    // BGRA becomes RGBA by swapping bytes 0 and 2 of each pixel; other formats are copied as they
    // are.
    if (format == VK_FORMAT_B8G8R8A8_SRGB || format == VK_FORMAT_B8G8R8A8_UNORM)
        for (size_t i = 0; i < out.rgba.size(); i += 4)
            std::swap(out.rgba[i], out.rgba[i + 2]);
    return out;
}

Result<Pixels> read_pixels(GpuContext& ctx, GpuImage& image) {
    if (image.layout() == VK_IMAGE_LAYOUT_UNDEFINED)
        return Error{"the image holds no content yet"};
    // The layout is restored by the call, so the one the image keeps track of stays true.
    return read_pixels(ctx, image.image(), image.format(), image.extent(), image.layout());
}

Status write_png(const std::filesystem::path& path, const Pixels& pixels) {
    // stb reads width x height x 4 bytes without knowing the vector's length, so a mismatch has to
    // be caught here.
    if (pixels.width == 0 || pixels.height == 0 ||
        pixels.rgba.size() != size_t(pixels.width) * pixels.height * 4)
        return Error{"no pixels to write"};
    const int ok =
        stbi_write_png(path.string().c_str(), static_cast<int>(pixels.width), static_cast<int>(pixels.height),
                       4, pixels.rgba.data(), static_cast<int>(pixels.width * 4));
    if (!ok)
        return Error{"cannot write " + path.string()};
    return Ok{};
}

} // namespace velmora::render
