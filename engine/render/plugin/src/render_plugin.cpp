/*
 * Turns the UI draw list and the optional extra passes into one picture, in the window's swapchain
 * or in an off-screen image. init_renderer inserts the Renderer resource only after its parts have
 * been built, and render_frame does nothing without it. render_frame brings the glyph atlas up to
 * date, collects screenshot requests, decides whether a window frame can be skipped, draws, and
 * then answers the requests. The GPU objects, the message cursors and the record of what was last
 * shown stay in Renderer::Impl between frames, and the Renderer methods work on that same Impl.
 */
#include "velmora/render/render_plugin.hpp"
#include "velmora/render/gpu_context.hpp"
#include "velmora/render/ui_renderer.hpp"

#include <velmora/app/log.hpp>
#include <velmora/platform/input.hpp>
#include <velmora/platform/sdl_window.hpp>
#include <velmora/platform/window.hpp>

#include <algorithm>
#include <cmath>

namespace velmora {

using namespace render;

// A presenter exists only when start-up found a primary window, and render_frame fills offscreen
// only when there is no presenter, so just one of the two is in use.
struct Renderer::Impl {
    // Declared in destruction order reversed: the context goes last.
    std::unique_ptr<GpuContext> ctx;
    std::unique_ptr<TextureStore> textures;
    std::unique_ptr<UiRenderer> ui;
    std::unique_ptr<Presenter> presenter; // windowed
    std::optional<GpuImage> offscreen;    // headless
    // Kept between frames so that a screenshot request is read by one frame only.
    uint64_t screenshot_cursor = 0;
    // Number of validation messages already logged, which is also the index of the next one to
    // log.
    size_t validation_logged = 0;
    FramePasses passes;
    // What the last window frame showed, to tell whether the next one would look the same.
    struct Shown {
        Tick ui_changed = 0;
        uint64_t images = 0;
        VkExtent2D extent{};
        PresentMode mode = PresentMode::Fifo;
    };
    std::optional<Shown> shown; // none before the first frame and after a failed one
    uint64_t exposed_cursor = 0;
    uint64_t images_drawn_into = 0; // render targets drawn by `draw_into`
    uint64_t frames_drawn = 0;
    ~Impl() {
        // ctx is null when init_renderer drops an Impl because no device could be created.
        // Otherwise the GPU has to finish before the objects its commands use are destroyed.
        if (ctx)
            ctx->wait_idle();
        // The passes' owner may hold GPU objects, so it is let go while the context still exists.
        // The rest follows in reverse order of creation, with ui before the textures it was built
        // on. ctx goes with the members, after this body.
        passes = {};
        offscreen.reset();
        presenter.reset();
        ui.reset();
        textures.reset();
    }
};

// The constructor, moves and destructor are defined here because unique_ptr needs the complete
// Impl to delete it, and the header only declares that type.
Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::Renderer(Renderer&&) noexcept = default;
Renderer& Renderer::operator=(Renderer&&) noexcept = default;
Renderer::~Renderer() = default;

Result<ImageHandle> Renderer::create_render_target(uint32_t width, uint32_t height) {
    return impl_->textures->create_render_target(width, height);
}

Result<ImageHandle> Renderer::create_texture(uint32_t width, uint32_t height, std::span<const uint8_t> rgba) {
    return impl_->textures->create_texture(width, height, rgba);
}

void Renderer::remove_image(ImageHandle image) {
    impl_->textures->remove(image);
}

uint64_t Renderer::frames_drawn() const {
    return impl_->frames_drawn;
}

// Images without colour attachment usage are refused, since they cannot be rendered to. The clear
// colour is given in sRGB and converted to linear, as render_frame does with its own.
Status Renderer::draw_into(ImageHandle target, const UiDrawList& list,
                           const std::array<float, 4>& clear_srgb) {
    GpuImage* image = impl_->textures->get(target);
    if (!image || !(image->usage() & VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT))
        return Error{"not a render target"};
    // Drawing changes an image's content outside the draw list, so this count makes the next
    // window frame differ from the last one shown.
    ++impl_->images_drawn_into;
    return render_ui_offscreen(*impl_->ctx, *impl_->ui, *image, list, srgb_to_linear(clear_srgb));
}

Result<Pixels> Renderer::read_image(ImageHandle image) {
    GpuImage* img = impl_->textures->get(image);
    if (!img)
        return Error{"unknown image"};
    return read_pixels(*impl_->ctx, *img);
}

// The off-screen image is created by the first headless frame with a non-zero size, so until then
// this returns an error as well.
Result<Pixels> Renderer::read_frame() {
    if (!impl_->offscreen)
        return Error{"only a headless app keeps its frame; ask for a Screenshot instead"};
    return read_pixels(*impl_->ctx, *impl_->offscreen);
}

bool Renderer::headless() const {
    return impl_->presenter == nullptr;
}

std::optional<VkExtent2D> Renderer::swapchain_extent() const {
    if (!impl_->presenter)
        return std::nullopt;
    return impl_->presenter->extent();
}

std::optional<PresentMode> Renderer::active_present_mode() const {
    if (!impl_->presenter)
        return std::nullopt;
    switch (impl_->presenter->present_mode()) {
    case VK_PRESENT_MODE_IMMEDIATE_KHR:
        return PresentMode::Immediate;
    case VK_PRESENT_MODE_MAILBOX_KHR:
        return PresentMode::Mailbox;
    // FIFO and the modes without a counterpart here, such as relaxed FIFO, are reported as Fifo.
    default:
        return PresentMode::Fifo;
    }
}
ValidationReport Renderer::validation_report() const {
    return impl_->ctx->validation_report();
}
std::string Renderer::device_name() const {
    return impl_->ctx->device_name();
}

GpuContext& Renderer::gpu() {
    return *impl_->ctx;
}
TextureStore& Renderer::textures() {
    return *impl_->textures;
}
// Replaces the callbacks and the owner together, so the reference to the previous owner is dropped
// here.
void Renderer::set_frame_passes(FramePasses passes) {
    impl_->passes = std::move(passes);
}

PresentMode choose_present_mode(const RenderSettings& settings, bool vsync) {
    if (settings.present_mode)
        return *settings.present_mode;
    return vsync ? PresentMode::Fifo : PresentMode::Immediate;
}

namespace {

VkExtent2D frame_extent(const Window& w) {
    if (w.drawable_width > 0 && w.drawable_height > 0)
        return {w.drawable_width, w.drawable_height};
    // A scale that is zero, negative, infinite or NaN counts as 1, because rounding a non-finite
    // product would give no usable size.
    const double scale = std::isfinite(w.scale_factor) && w.scale_factor > 0 ? w.scale_factor : 1.0;
    return {std::min<uint32_t>(kMaxImageSide, static_cast<uint32_t>(std::lround(w.width * scale))),
            std::min<uint32_t>(kMaxImageSide, static_cast<uint32_t>(std::lround(w.height * scale)))};
}

// Start-up: a device for the window when there is one, else an off-screen device.
void init_renderer(World& world) {
    const RenderSettings settings =
        world.resource<RenderSettings>() ? *world.resource<RenderSettings>() : RenderSettings{};
    // Stays local until every part is ready. An early return destroys what was built so far, and
    // no Renderer resource appears.
    auto impl = std::make_unique<Renderer::Impl>();
    ContextOptions options;
    options.validation = settings.validation;
    auto* primary = world.resource_box<PrimaryWindow>();
    if (primary) {
        auto ext = primary->value.native().vulkan_instance_extensions();
        if (!ext) {
            log::logger("engine::render")->error("no Vulkan presentation for the window: {}", ext.error());
            world.resource_mut<Messages<AppExit>>()->write(AppExit::error(1));
            return;
        }
        options.instance_extensions = ext.value();
        NativeWindow* native = &primary->value.native();
        // The callback keeps a plain pointer to the native window, so the window must stay in
        // place for as long as the callback can be called. A failed surface is passed on as a null
        // handle.
        options.create_surface = [native](VkInstance instance) -> VkSurfaceKHR {
            auto s = native->create_vulkan_surface(instance);
            return s ? s.value() : VK_NULL_HANDLE;
        };
    }
    auto ctx = GpuContext::create(options);
    if (!ctx) {
        log::logger("engine::render")->error("no usable Vulkan device: {}", ctx.error());
        if (auto* exit = world.resource_mut<Messages<AppExit>>())
            exit->write(AppExit::error(1));
        return;
    }
    impl->ctx = std::move(ctx.value());
    auto textures = TextureStore::create(*impl->ctx);
    if (!textures) {
        log::logger("engine::render")->error("renderer start-up failed: {}", textures.error());
        return;
    }
    impl->textures = std::move(textures.value());
    auto ui = UiRenderer::create(*impl->ctx, *impl->textures);
    if (!ui) {
        log::logger("engine::render")->error("renderer start-up failed: {}", ui.error());
        return;
    }
    impl->ui = std::move(ui.value());
    // Without a primary window no presenter is made, and that is what headless() tests.
    if (primary) {
        auto presenter = Presenter::create(*impl->ctx);
        if (!presenter) {
            log::logger("engine::render")->error("no swapchain: {}", presenter.error());
            return;
        }
        impl->presenter = std::move(presenter.value());
    }
    log::logger("engine::render")
        ->info("renderer on {} ({})", impl->ctx->device_name(), primary ? "window" : "off-screen");
    world.insert_resource(Renderer(std::move(impl)));
}

// What a window frame would show, to compare with the last one drawn.
Renderer::Impl::Shown what_would_show(World& world, const Renderer::Impl& r, VkExtent2D extent,
                                      PresentMode mode) {
    // The fields start at zero, so an app without UiDrawData compares equal from frame to frame.
    // For the UI the change tick is compared, which avoids comparing whole draw lists.
    Renderer::Impl::Shown next;
    if (const auto* ui = world.resource_box<UiDrawData>())
        next.ui_changed = ui->changed;
    // One sum covers both sources of image change: the store's revision and the draws made through
    // draw_into.
    next.images = r.textures->revision() + r.images_drawn_into;
    next.extent = extent;
    next.mode = mode;
    return next;
}

// Extents are compared by field because VkExtent2D is a plain C struct without an equality
// operator.
bool same_picture(const Renderer::Impl::Shown& a, const Renderer::Impl::Shown& b) {
    return a.ui_changed == b.ui_changed && a.images == b.images && a.extent.width == b.extent.width &&
           a.extent.height == b.extent.height && a.mode == b.mode;
}

// Whether the window was exposed since the last frame (read every frame, so no exposure is lost).
bool window_exposed(World& world, Renderer::Impl& r) {
    auto* box = world.resource_box<Messages<WindowExposed>>();
    if (!box)
        return false;
    MessageReader<WindowExposed> reader(box->value, r.exposed_cursor);
    return !reader.read().empty();
}

} // namespace

void render_frame(World& world) {
    auto* renderer_box = world.resource_box<Renderer>();
    const Window* window = world.resource<Window>();
    if (!renderer_box || !window)
        return;
    Renderer::Impl& r = renderer_box->value.impl();
    const RenderSettings settings =
        world.resource<RenderSettings>() ? *world.resource<RenderSettings>() : RenderSettings{};
    // The atlas is brought up to date before the UI pass samples it. A failed upload is logged and
    // the frame goes on.
    if (auto* fonts = world.resource<UiFonts>(); fonts && fonts->font) {
        if (auto s = r.ui->sync_atlas(fonts->font->atlas()); !s)
            log::logger("engine::render")->error("glyph atlas upload failed: {}", s.error());
    }
    // Gives list something to refer to when no UI toolkit has inserted UiDrawData; the frame is
    // then drawn with an empty list.
    static const UiDrawData empty{};
    const UiDrawData* ui = world.resource<UiDrawData>();
    const UiDrawList& list = ui ? ui->list : empty.list;
    const auto clear = srgb_to_linear(settings.clear_color);

    // Screenshot requests written since the last frame; each is answered by this frame.
    std::vector<std::filesystem::path> shots;
    if (auto* box = world.resource_box<Messages<Screenshot>>()) {
        auto& cursor = r.screenshot_cursor;
        MessageReader<Screenshot> reader(box->value, cursor);
        for (const Screenshot& s : reader.read())
            shots.push_back(s.path);
    }

    const VkExtent2D extent = frame_extent(*window);
    const PresentMode mode = choose_present_mode(settings, window->vsync);
    const bool exposed = window_exposed(world, r);
    std::optional<Renderer::Impl::Shown> next;
    // Only window frames can be skipped. A headless app draws on every call, and next stays empty.
    if (r.presenter) {
        // A still screen is not drawn again: software rendering would spend whole cores on it.
        next = what_would_show(world, r, extent, mode);
        // Asked on every window frame, even when another change already forces a redraw, so a
        // callback that compares with its previous call misses none.
        const bool animating = r.passes.animating && r.passes.animating(world, extent);
        if (r.shown && same_picture(*r.shown, *next) && !animating && !exposed && shots.empty())
            return;
    }

    // Runs after the skip test, so a skipped frame does not pay for off-screen targets either.
    if (r.passes.before_frame)
        r.passes.before_frame(world);
    // The frame's own passes (the 3D scene) go first; the UI then draws over them.
    const auto record = [&](VkCommandBuffer cmd, const ColorTarget& target, uint32_t slot) {
        const bool cleared = r.passes.main && r.passes.main(world, cmd, target, slot);
        // When the main pass has cleared the target, no clear colour is handed over, because a
        // second clear would wipe the scene under the UI.
        return r.ui->record(cmd, slot, list, target,
                            cleared ? std::nullopt : std::optional<std::array<float, 4>>(clear));
    };

    Pixels pixels;
    Status drawn = Ok{};
    if (r.presenter) {
        // Pixels are requested only when a screenshot is waiting.
        drawn = r.presenter->frame(extent, mode, record, shots.empty() ? nullptr : &pixels);
        // A failed frame is tried again next time; the swapchain may have been rebuilt to another size.
        r.shown.reset();
        // The frame counts as shown only at the size that was asked for. If 1280x720 was wanted
        // and the swapchain came out as 1280x700, shown stays empty and the next call draws again.
        if (drawn && r.presenter->extent().width == extent.width &&
            r.presenter->extent().height == extent.height)
            r.shown = next;
    } else if (extent.width > 0 && extent.height > 0) {
        // The image is reused while the size stays the same. Headless frames wait for their
        // submission, so the frame drawn into the old image is over before it is replaced.
        if (!r.offscreen || r.offscreen->extent().width != extent.width ||
            r.offscreen->extent().height != extent.height) {
            auto target = create_render_target(*r.ctx, extent.width, extent.height);
            if (!target) {
                log::logger("engine::render")->error("off-screen frame: {}", target.error());
                return;
            }
            r.offscreen = std::move(target.value());
        }
        r.ctx->wait_idle(); // slot 0 may belong to an earlier frame
        // The submission's result does not include a recording error, so the callback leaves that
        // one here.
        Status recorded = Ok{};
        drawn = r.ctx->submit_and_wait([&](VkCommandBuffer cmd) {
            r.offscreen->transition(cmd, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
            recorded = record(cmd, {r.offscreen->view(), r.offscreen->format(), r.offscreen->extent()}, 0);
            r.offscreen->transition(cmd, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        });
        // A submission error takes precedence; a recording error is reported only when the
        // submission itself went through.
        if (drawn && !recorded)
            drawn = recorded;
        // The picture is read back once, however many paths were requested, and a failed read-back
        // counts as a failed frame.
        if (drawn && !shots.empty()) {
            auto px = read_pixels(*r.ctx, *r.offscreen);
            if (px)
                pixels = std::move(px.value());
            else
                drawn = Error{px.error()};
        }
    }
    if (drawn)
        ++r.frames_drawn;
    else
        log::logger("engine::render")->error("frame failed: {}", drawn.error());
    if (r.ctx->validation_enabled()) {
        const ValidationReport report = r.ctx->validation_report();
        // Continues after the last message logged, so each is logged once. With 3 already logged
        // and 5 in the report, entries 3 and 4 are written.
        for (; r.validation_logged < report.messages.size(); ++r.validation_logged)
            log::logger("engine::render")->error("validation: {}", report.messages[r.validation_logged]);
    }

    auto* saved = world.resource_mut<Messages<ScreenshotSaved>>();
    // Each request gets its own result, so one path that cannot be written does not stop the
    // others.
    for (const auto& path : shots) {
        ScreenshotSaved result{path, false, {}};
        if (!drawn) {
            result.error = drawn.error();
        } else if (pixels.rgba.empty()) {
            // Reached when a headless window has a zero side: nothing was drawn, yet drawn still
            // holds its initial Ok.
            result.error = "no frame was drawn";
        } else if (auto s = write_png(path, pixels); !s) {
            result.error = s.error();
        } else {
            result.ok = true;
        }
        if (result.ok)
            log::logger("engine::render")->info("screenshot written to {}", path.string());
        else
            log::logger("engine::render")->error("screenshot {} failed: {}", path.string(), result.error);
        if (saved)
            saved->write(std::move(result));
    }
}

// Settings go in as a resource because init_renderer and render_frame both read them from the
// world. Start-up inserts the Renderer that the system in Last looks for.
void RenderPlugin::build(App& app) const {
    app.insert_resource(settings)
        .add_message<Screenshot>()
        .add_message<ScreenshotSaved>()
        .configure_sets(Last, RenderSet::Prepare, RenderSet::Draw)
        .add_systems(Startup, VELMORA_SYSTEM(init_renderer))
        .add_systems(Last, VELMORA_SYSTEM(render_frame), in_set(RenderSet::Draw));
}

} // namespace velmora
