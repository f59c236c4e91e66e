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
    WindowMode mode = WindowMode::Windowed;
    bool vsync = true;

    // Kept up to date by the shell:
    std::uint32_t drawable_width = 0; // in physical pixels
    std::uint32_t drawable_height = 0;
    double scale_factor = 1.0;                              // physical pixels per logical pixel
    std::optional<std::pair<float, float>> cursor_position; // logical pixels; none when outside
    bool focused = false;
};

} // namespace velmora
