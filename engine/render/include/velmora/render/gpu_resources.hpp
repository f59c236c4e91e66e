#pragma once
// Buffers and images placed in sub-allocated memory, with their layout tracked on the CPU.
#include "velmora/render/gpu_allocator.hpp"
#include "velmora/render/gpu_context.hpp"

#include <cstdint>
#include <span>

namespace velmora::render {

struct GpuBuffer {
    UniqueBuffer buffer;
    Allocation memory;
    VkDeviceSize size = 0;
};

[[nodiscard]] Result<GpuBuffer> create_buffer(GpuContext& ctx, VkDeviceSize size, VkBufferUsageFlags usage,
                                              MemoryUse use);

// Largest side accepted for any image; larger requests are refused, not clamped.
inline constexpr uint32_t kMaxImageSide = 8192;

// The number of levels of a full mip chain down to 1 x 1.
[[nodiscard]] uint32_t full_mip_levels(uint32_t width, uint32_t height);

struct ImageDesc {
    uint32_t width = 1;
    uint32_t height = 1;
    VkFormat format = VK_FORMAT_R8G8B8A8_SRGB;
    VkImageUsageFlags usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT; // the depth bit for depth images
    uint32_t mip_levels = 1;                               // at most full_mip_levels(width, height)
};

class GpuImage {
  public:
    GpuImage() = default;
    [[nodiscard]] VkImage image() const { return image_.get(); }
    [[nodiscard]] VkImageView view() const { return view_.get(); }
    [[nodiscard]] VkFormat format() const { return format_; }
    [[nodiscard]] VkExtent2D extent() const { return extent_; }
    [[nodiscard]] VkImageUsageFlags usage() const { return usage_; }
    [[nodiscard]] VkImageLayout layout() const { return layout_; }
    [[nodiscard]] uint32_t mip_levels() const { return levels_; }
    // The whole image: every mip level of its aspect.
    [[nodiscard]] VkImageSubresourceRange range() const { return {aspect_, 0, levels_, 0, 1}; }
    // Records a full barrier to `layout`; cheap enough for the few transitions a frame has.
    void transition(VkCommandBuffer cmd, VkImageLayout layout);
    // Fills every level below the first by filtered blits from the one above, starting from a first
    // level in TRANSFER_DST_OPTIMAL; leaves every level ready for sampling.
    void record_mip_chain(VkCommandBuffer cmd);

  private:
    friend Result<GpuImage> create_image(GpuContext& ctx, const ImageDesc& desc);
    UniqueImage image_;
    UniqueImageView view_;
    Allocation memory_;
    VkFormat format_ = VK_FORMAT_UNDEFINED;
    VkExtent2D extent_{};
    VkImageUsageFlags usage_ = 0;
    VkImageAspectFlags aspect_ = VK_IMAGE_ASPECT_COLOR_BIT;
    uint32_t levels_ = 1;
    VkImageLayout layout_ = VK_IMAGE_LAYOUT_UNDEFINED;
};

[[nodiscard]] Result<GpuImage> create_image(GpuContext& ctx, const ImageDesc& desc);

// The first mip level of the only layer of a colour image.
inline constexpr VkImageSubresourceRange kColorLevel0{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};

// Records a layout change of `range` with a barrier that waits for all earlier work.
void record_layout_change(VkCommandBuffer cmd, VkImage image, VkImageLayout from, VkImageLayout to,
                          const VkImageSubresourceRange& range = kColorLevel0);

[[nodiscard]] Result<UniqueImageView> create_image_view(GpuContext& ctx, VkImage image, VkFormat format,
                                                        const VkImageSubresourceRange& range);

// A square-or-not render target: 8-bit BGRA sRGB, sampled, copy destination and source, colour
// attachment, cleared to zero and left ready for sampling.
[[nodiscard]] Result<GpuImage> create_render_target(GpuContext& ctx, uint32_t width, uint32_t height);

// Copies tightly packed pixels (4 bytes each for colour formats, 1 for R8) into the first level of the
// image, builds the other levels from it, and leaves the image ready for sampling.
[[nodiscard]] Status upload_image(GpuContext& ctx, GpuImage& image, std::span<const uint8_t> pixels);

[[nodiscard]] uint32_t bytes_per_pixel(VkFormat format);

} // namespace velmora::render
