/*
 * Wraps SDL's video subsystem and a Vulkan-capable window, turning SDL failures into error results
 * that carry SDL's own message. SdlVideo should outlive the windows, since its destructor gives up
 * the subsystem they depend on. An open window first names the Vulkan instance extensions it
 * needs, then makes a surface from an instance created with them, and can report its size in
 * pixels and in logical units. PrimaryWindow remembers the title and mode it last applied, so SDL
 * is called only when a setting changes.
 */
#include <velmora/platform/sdl_window.hpp>

#include <SDL.h>
#include <SDL_syswm.h>
#include <SDL_vulkan.h>

#include <algorithm>
#include <cstdlib>

namespace velmora {

PlatformResult<std::unique_ptr<SdlVideo>> SdlVideo::init() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // Either variable may be unset, and adding a null pointer to a std::string is undefined,
        // hence the "unset" fallback below.
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        return PlatformResult<std::unique_ptr<SdlVideo>>::failure(
            std::string("cannot open the display: ") + SDL_GetError() + " (DISPLAY=" + (x11 ? x11 : "unset") +
            ", WAYLAND_DISPLAY=" + (wayland ? wayland : "unset") + ")");
    }
    return std::unique_ptr<SdlVideo>(new SdlVideo());
}

SdlVideo::~SdlVideo() {
    // SDL counts initialisations per subsystem, so this undoes only the one made by init().
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {
Uint32 mode_flags(WindowMode mode) {
    return mode == WindowMode::BorderlessFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
}
} // namespace

namespace {

// The usable area of the display a centred window opens on (the first), or nothing when SDL
// cannot tell.
WindowExtent usable_display_area() {
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 || area.w <= 0 || area.h <= 0) {
        return {};
    }
    return {static_cast<std::uint32_t>(area.w), static_cast<std::uint32_t>(area.h)};
}

// Caps the side before the cast, because a large unsigned value could turn negative as an int:
// 4000000000 becomes 16384.
int sdl_side(std::uint32_t side) {
    return static_cast<int>(std::min<std::uint32_t>(side, 16384));
}

} // namespace

PlatformResult<std::unique_ptr<NativeWindow>> NativeWindow::open(const Window& settings) {
    const WindowExtent minimum{settings.min_width, settings.min_height};
    const WindowExtent size =
        fit_window_size({settings.width, settings.height}, minimum, usable_display_area());
    const int w = sdl_side(size.width);
    const int h = sdl_side(size.height);
    SDL_Window* window = SDL_CreateWindow(
        settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
        SDL_WINDOW_VULKAN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE | mode_flags(settings.mode));
    if (window == nullptr) {
        return PlatformResult<std::unique_ptr<NativeWindow>>::failure(
            std::string("cannot create the window: ") + SDL_GetError());
    }
    // SDL refuses a minimum of zero on either side, so a minimum set on one axis passes 1 for the
    // other: 640 x 0 becomes 640 x 1.
    if (minimum.width > 0 || minimum.height > 0) {
        SDL_SetWindowMinimumSize(window, std::max(sdl_side(minimum.width), 1),
                                 std::max(sdl_side(minimum.height), 1));
    }
    // In SDL 2 text input is a global switch, not a per-window one; SDL_TEXTINPUT events arrive
    // only while it is on. The destructor turns it off.
    SDL_StartTextInput();
    return std::unique_ptr<NativeWindow>(new NativeWindow(window));
}

NativeWindow::~NativeWindow() {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
}

PlatformResult<std::vector<std::string>> NativeWindow::vulkan_instance_extensions() const {
    // Asks twice: a null array yields only the count, then the second call fills an array of that
    // size.
    unsigned count = 0;
    if (SDL_Vulkan_GetInstanceExtensions(window_, &count, nullptr) != SDL_TRUE) {
        return PlatformResult<std::vector<std::string>>::failure(
            std::string("no Vulkan presentation support: ") + SDL_GetError());
    }
    std::vector<const char*> names(count);
    if (SDL_Vulkan_GetInstanceExtensions(window_, &count, names.data()) != SDL_TRUE) {
        return PlatformResult<std::vector<std::string>>::failure(
            std::string("no Vulkan presentation support: ") + SDL_GetError());
    }
    // Copies the names into strings, so the result does not depend on pointers owned by SDL.
    return std::vector<std::string>(names.begin(), names.begin() + count);
}

// The instance must have been created with the extensions from vulkan_instance_extensions(). The
// caller owns the surface and must destroy it before the instance.
PlatformResult<VkSurfaceKHR> NativeWindow::create_vulkan_surface(VkInstance instance) const {
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    if (SDL_Vulkan_CreateSurface(window_, instance, &surface) != SDL_TRUE) {
        return PlatformResult<VkSurfaceKHR>::failure(std::string("cannot create the window surface: ") +
                                                     SDL_GetError());
    }
    return surface;
}

std::pair<std::uint32_t, std::uint32_t> NativeWindow::drawable_size() const {
    int w = 0;
    int h = 0;
    SDL_Vulkan_GetDrawableSize(window_, &w, &h);
    return {static_cast<std::uint32_t>(std::max(w, 0)), static_cast<std::uint32_t>(std::max(h, 0))};
}

std::pair<std::uint32_t, std::uint32_t> NativeWindow::logical_size() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<std::uint32_t>(std::max(w, 0)), static_cast<std::uint32_t>(std::max(h, 0))};
}

// Pixels per logical unit, taken from the widths alone: 2560 pixels over 1280 units gives 2.0. A
// zero width gives 1.0 instead of a division by zero.
double NativeWindow::scale_factor() const {
    const auto [lw, lh] = logical_size();
    const auto [dw, dh] = drawable_size();
    return lw == 0 ? 1.0 : static_cast<double>(dw) / static_cast<double>(lw);
}

std::uint32_t NativeWindow::id() const {
    return SDL_GetWindowID(window_);
}

std::uint64_t NativeWindow::x11_window() const {
    SDL_SysWMinfo info;
    // SDL reads the version from the struct to check its layout, so it must be set before the
    // query.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        return static_cast<std::uint64_t>(info.info.x11.window);
    }
    // Zero means no X11 window, as when running under Wayland or when the query fails.
    return 0;
}

void NativeWindow::set_title(const std::string& title) {
    SDL_SetWindowTitle(window_, title.c_str());
}

bool NativeWindow::set_mode(WindowMode mode) {
    // For a mode other than BorderlessFullscreen the flags are 0, which makes SDL return to a
    // normal window.
    return SDL_SetWindowFullscreen(window_, mode_flags(mode)) == 0;
}

// Cheap to call every frame, since unchanged settings cost only two comparisons. The title goes
// first, so a refused mode change does not hold it back.
std::optional<std::string> PrimaryWindow::apply(const Window& wanted) {
    if (wanted.title != applied_title_) {
        window_->set_title(wanted.title);
        applied_title_ = wanted.title;
    }
    if (wanted.mode != applied_mode_) {
        applied_mode_ = wanted.mode; // tried once; a refusal is reported, not retried every frame
        if (!window_->set_mode(wanted.mode)) {
            return std::string("cannot change the window mode: ") + SDL_GetError();
        }
    }
    return std::nullopt;
}

} // namespace velmora
