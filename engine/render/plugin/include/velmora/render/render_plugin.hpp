#pragma once
// The renderer inside the app: draws the UI each frame into the window's swapchain, or into an
// off-screen image when the app runs headless, and writes screenshots. Game code sees only image
// handles, never Vulkan objects.
#include "velmora/render/presenter.hpp"
#include "velmora/render/readback.hpp"
#include "velmora/render/text.hpp"
#include "velmora/render/texture_store.hpp"
#include "velmora/render/ui_draw_list.hpp"
#include "velmora/render/ui_renderer.hpp"

#include <velmora/app/app.hpp>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace velmora {

struct RenderSettings {
    // Also switched on by VELMORA_VALIDATION=1.
    bool validation = false;
    // When set, wins over the window's vsync flag (vsync on: FIFO, off: IMMEDIATE).
    std::optional<render::PresentMode> present_mode;
    // sRGB colour behind everything.
    std::array<float, 4> clear_color{0, 0, 0, 1};
};

// The end of every frame in `Last`: what is drawn is prepared (UI layout, draw lists) in
// `Prepare`, then drawn and presented in `Draw`. Plugins that feed the renderer configure the same
// order, so they can be used with or without the renderer.
enum class RenderSet { Prepare, Draw };
[[nodiscard]] inline const char* set_name(RenderSet set) {
    return set == RenderSet::Prepare ? "RenderSet::Prepare" : "RenderSet::Draw";
}

// The UI's draw list for this frame, written by the UI toolkit.
struct UiDrawData {
    render::UiDrawList list;
};

// The default font, shared by UI layout (measuring) and the UI pass (its atlas).
struct UiFonts {
    std::shared_ptr<render::Font> font;
};

// Message: write the next rendered frame to a PNG file.
struct Screenshot {
    std::filesystem::path path;
};

// Message: a screenshot was written (or why not).
struct ScreenshotSaved {
    std::filesystem::path path;
    bool ok = false;
    std::string error;
};

// Passes recorded with every frame besides the UI (the 3D scene): `before_frame` renders
// off-screen targets first; `main` records into the frame's colour target before the UI and
// returns true when it cleared the target. `owner` holds their GPU objects; it is released
// before the device.
struct FramePasses {
    // True when the passes would draw something other than in the last frame at the window's
    // drawable size (a camera or what it sees changed); while it is false and nothing else
    // changed, the window is not drawn again.
    std::function<bool(World&, VkExtent2D)> animating;
    std::function<void(World&)> before_frame;
    std::function<bool(World&, VkCommandBuffer, const render::ColorTarget&, uint32_t slot)> main;
    std::shared_ptr<void> owner;
};

// Resource: the GPU side of the app. Present from the first frame on when start-up succeeded.
class Renderer {
  public:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    Renderer(Renderer&&) noexcept;
    Renderer& operator=(Renderer&&) noexcept;
    ~Renderer();

    // A zero-filled square image that 3D cameras can draw into and UI image nodes can show.
    [[nodiscard]] render::Result<render::ImageHandle> create_render_target(uint32_t width, uint32_t height);
    // A texture from tightly packed 8-bit sRGB RGBA pixels.
    [[nodiscard]] render::Result<render::ImageHandle> create_texture(uint32_t width, uint32_t height,
                                                                     std::span<const uint8_t> rgba);
    void remove_image(render::ImageHandle image);
    // Draws a UI draw list into a render-target image (cleared to `clear_srgb` first).
    [[nodiscard]] render::Status draw_into(render::ImageHandle target, const render::UiDrawList& list,
                                           const std::array<float, 4>& clear_srgb);
    // Reads an image back (tests, tools).
    [[nodiscard]] render::Result<render::Pixels> read_image(render::ImageHandle image);
    // The last frame drawn by a headless app (its off-screen image).
    [[nodiscard]] render::Result<render::Pixels> read_frame();
    [[nodiscard]] bool headless() const;
    // The window's swapchain as last built: size and present mode (none when headless).
    [[nodiscard]] std::optional<VkExtent2D> swapchain_extent() const;
    [[nodiscard]] std::optional<render::PresentMode> active_present_mode() const;
    [[nodiscard]] render::ValidationReport validation_report() const;
    [[nodiscard]] std::string device_name() const;
    // For renderer extensions (the 3D passes) that build their own GPU objects.
    [[nodiscard]] render::GpuContext& gpu();
    [[nodiscard]] render::TextureStore& textures();
    void set_frame_passes(FramePasses passes);
    // Frames drawn into the window (or the off-screen image) so far.
    [[nodiscard]] uint64_t frames_drawn() const;

    Impl& impl() { return *impl_; }

  private:
    std::unique_ptr<Impl> impl_;
};

// Maps the clear colour and the window's present-mode wish; exposed for tests.
[[nodiscard]] render::PresentMode choose_present_mode(const RenderSettings& settings, bool vsync);

struct RenderPlugin {
    RenderSettings settings;
    void build(App& app) const;
};

// Renders and presents the frame; runs in `Last` after the UI has produced its draw list. A window
// frame that would look exactly like the last one is skipped: nothing is drawn while the UI's
// draw list, its images, the window's size and present mode are unchanged, no 3D pass animates,
// no screenshot is asked for and the window was not exposed.
void render_frame(World& world);

} // namespace velmora
