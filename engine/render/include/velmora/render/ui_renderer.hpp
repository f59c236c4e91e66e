#pragma once
// The UI pass: draws a UiDrawList into any colour target with dynamic rendering.
#include "velmora/render/text.hpp"
#include "velmora/render/texture_store.hpp"
#include "velmora/render/ui_draw_list.hpp"

#include <array>
#include <map>
#include <optional>

namespace velmora::render {

struct ColorTarget {
    VkImageView view = VK_NULL_HANDLE;
    VkFormat format = VK_FORMAT_B8G8R8A8_SRGB;
    VkExtent2D extent{};
};

class UiRenderer {
  public:
    static constexpr uint32_t kSlots = 3;         // one instance buffer per frame that may be in flight
    static constexpr uint32_t kOffscreenSlot = 2; // the window's frames use the slots before it

    [[nodiscard]] static Result<std::unique_ptr<UiRenderer>> create(GpuContext& ctx, TextureStore& textures);
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Brings the atlas texture up to date with the font's CPU atlas; blocks only when it changed.
    [[nodiscard]] Status sync_atlas(const GlyphAtlas& atlas);
    [[nodiscard]] ImageHandle atlas_image() const { return atlas_; }

    // Records the pass into `cmd`; the target must already be in COLOR_ATTACHMENT_OPTIMAL. `slot` picks
    // the instance buffer, which must not be in use by the GPU.
    [[nodiscard]] Status record(VkCommandBuffer cmd, uint32_t slot, const UiDrawList& list,
                                const ColorTarget& target, std::optional<std::array<float, 4>> clear_linear);

  private:
    UiRenderer(GpuContext& ctx, TextureStore& textures) : ctx_(ctx), textures_(textures) {}
    [[nodiscard]] Result<VkPipeline> pipeline_for(VkFormat format);

    GpuContext& ctx_;
    TextureStore& textures_;
    UniqueShaderModule vert_, frag_;
    UniquePipelineLayout layout_;
    std::map<VkFormat, UniquePipeline> pipelines_;
    std::array<GpuBuffer, kSlots> instances_{};
    ImageHandle atlas_;
    uint64_t atlas_version_ = 0;
    VkExtent2D atlas_extent_{};
};

// Draws `list` into `target` (cleared first) and waits: the off-screen path for tests, stage images
// and headless runs. The target is left ready for sampling.
[[nodiscard]] Status render_ui_offscreen(GpuContext& ctx, UiRenderer& ui, GpuImage& target,
                                         const UiDrawList& list, const std::array<float, 4>& clear_linear);

} // namespace velmora::render
