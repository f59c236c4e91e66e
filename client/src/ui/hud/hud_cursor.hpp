#pragma once
// Where the pointer is over the game window and how large the window is, in logical pixels: what
// the HUD's floating nodes (held item, tooltip) and window dragging follow.
#include <velmora/platform/window.hpp>

#include <optional>

namespace velmora::client {

struct LogicalPoint {
    float x = 0;
    float y = 0;
    friend bool operator==(const LogicalPoint&, const LogicalPoint&) = default;
};

struct LogicalSize {
    float width = 0;
    float height = 0;
    friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

// The cursor while it is inside the window's drawable area (checked in physical pixels); none when
// it is outside, unknown, or the scale factor is not a positive number.
[[nodiscard]] std::optional<LogicalPoint> cursor_in_window(const Window& window);

// The window's current size; none while the shell has not reported a drawable size yet or the scale
// factor is not a positive number.
[[nodiscard]] std::optional<LogicalSize> logical_window_size(const Window& window);

} // namespace velmora::client
