#pragma once
// Owns every sampled image (textures, render targets, the glyph atlas) behind generation-checked
// handles, each with its descriptor set for the UI pass. Callers never see the Vulkan objects.
#include "velmora/render/gpu_resources.hpp"

#include <optional>
#include <span>
#include <vector>

namespace velmora::render {

struct ImageHandle {
    uint32_t index = 0;
    uint32_t generation = 0; // 0 never names a live image
    friend bool operator==(const ImageHandle&, const ImageHandle&) = default;
    [[nodiscard]] bool valid() const { return generation != 0; }
};

class TextureStore {
  public:
    // Bounds descriptor sets and image count; creation fails beyond it instead of growing the pool.
    static constexpr uint32_t kMaxImages = 4096;

    [[nodiscard]] static Result<std::unique_ptr<TextureStore>> create(GpuContext& ctx);
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;
    ~TextureStore();

    // An sRGB texture from tightly packed RGBA pixels.
    [[nodiscard]] Result<ImageHandle> create_texture(uint32_t width, uint32_t height,
                                                     std::span<const uint8_t> rgba);
    // A zero-filled render target (8-bit BGRA sRGB) that a UI image node can show.
    [[nodiscard]] Result<ImageHandle> create_render_target(uint32_t width, uint32_t height);
    // Puts a new image under an existing handle (the glyph atlas when it grows).
    [[nodiscard]] Status replace(ImageHandle handle, GpuImage image);
    [[nodiscard]] Result<ImageHandle> add(GpuImage image);
    // Frees the image; waits for the GPU first because frames in flight may still sample it.
    void remove(ImageHandle handle);

    [[nodiscard]] GpuImage* get(ImageHandle handle);
    [[nodiscard]] VkDescriptorSet descriptor(ImageHandle handle) const;
    [[nodiscard]] VkDescriptorSetLayout layout() const { return set_layout_.get(); }
    [[nodiscard]] ImageHandle white() const { return white_; }
    [[nodiscard]] size_t live_count() const;
    // Counts every change of which image a handle shows (added, replaced, removed), so that a
    // caller can tell whether anything drawn from the store may look different.
    [[nodiscard]] uint64_t revision() const { return revision_; }

  private:
    explicit TextureStore(GpuContext& ctx) : ctx_(ctx) {}
    void write_descriptor(uint32_t index);
    struct Slot {
        std::optional<GpuImage> image;
        VkDescriptorSet set = VK_NULL_HANDLE;
        uint32_t generation = 0;
    };
    GpuContext& ctx_;
    UniqueSampler sampler_;
    UniqueDescriptorSetLayout set_layout_;
    UniqueDescriptorPool pool_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_slots_;
    uint64_t revision_ = 0;
    ImageHandle white_;
};

} // namespace velmora::render
