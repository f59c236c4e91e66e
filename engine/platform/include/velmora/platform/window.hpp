#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace velmora {

enum class WindowMode { Windowed, BorderlessFullscreen };

// Resource: the primary window's settings and what the shell last saw of it. Systems may change
// `title`, `mode` and `vsync` at any time; the shell applies title and mode at the end of the
// frame, and the renderer reads `vsync` to pick its present mode.
struct Window {
    std::string title = "Velmora";
    std::uint32_t width = 1920; // logical size at creation, in logical pixels
    std::uint32_t height = 1080;
    // The user cannot make the window smaller than this (logical pixels; 0: no limit). The
    // window opens at least this large and otherwise no larger than the display's usable area.
    std::uint32_t min_width = 0;
    std::uint32_t min_height = 0;
    WindowMode mode = WindowMode::Windowed;
    bool vsync = true;

    // Kept up to date by the shell:
    std::uint32_t drawable_width = 0; // in physical pixels
    std::uint32_t drawable_height = 0;
    double scale_factor = 1.0;                              // physical pixels per logical pixel
    std::optional<std::pair<float, float>> cursor_position; // logical pixels; none when outside
    bool focused = false;
};

// The logical size a window asking for `wanted` opens with on a display whose usable area (the
// screen without panels and docks) is `usable`: no larger than that area, each side kept at
// least `minimum`, which wins when the display is smaller than it. An unknown usable area (a
// zero side) limits nothing.
struct WindowExtent {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const WindowExtent&, const WindowExtent&) = default;
};
[[nodiscard]] WindowExtent fit_window_size(WindowExtent wanted, WindowExtent minimum, WindowExtent usable);

} // namespace velmora
