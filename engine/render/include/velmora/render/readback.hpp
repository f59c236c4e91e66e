#pragma once
// Copies images back to CPU memory (tests, screenshots) and writes them as PNG files.
#include "velmora/render/gpu_context.hpp"
#include "velmora/render/gpu_resources.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace velmora::render {

// Pixels in RGBA order, 8 bits per channel, rows top to bottom.
struct Pixels {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    [[nodiscard]] const uint8_t* at(uint32_t x, uint32_t y) const {
        return &rgba[(size_t(y) * width + x) * 4];
    }
};

// Reads a 4-byte BGRA or RGBA image that is currently in `layout`; it is back in `layout` afterwards.
[[nodiscard]] Result<Pixels> read_pixels(GpuContext& ctx, VkImage image, VkFormat format, VkExtent2D extent,
                                         VkImageLayout layout);
[[nodiscard]] Result<Pixels> read_pixels(GpuContext& ctx, GpuImage& image);

// Records a copy of the first level of an 8-bit colour image, in TRANSFER_SRC_OPTIMAL layout, into
// `buffer` as tightly packed rows.
void record_copy_to_buffer(VkCommandBuffer cmd, VkImage image, VkExtent2D extent, VkBuffer buffer);
// Pixels from tightly packed 4-byte texels of `format`, swizzled to RGBA when the format is BGRA.
[[nodiscard]] Pixels pixels_from(const void* texels, VkExtent2D extent, VkFormat format);

[[nodiscard]] Status write_png(const std::filesystem::path& path, const Pixels& pixels);

} // namespace velmora::render
