/*
 * Relates the window's logical pixels to its physical ones and answers none when the numbers
 * cannot be used. Both functions check the scale factor first, as one multiplies and the other
 * divides by it.
 */
#include "ui/hud/hud_cursor.hpp"

#include <cmath>

namespace velmora::client {

namespace {

bool usable_scale(double scale) {
    // A NaN fails the comparison; infinity passes it and needs the second test.
    return scale > 0.0 && std::isfinite(scale);
}

} // namespace

std::optional<LogicalPoint> cursor_in_window(const Window& window) {
    if (!window.cursor_position || !usable_scale(window.scale_factor)) {
        return std::nullopt;
    }
    const auto [x, y] = *window.cursor_position;
    // At scale 1.5 a cursor at x = 800 becomes 1200, which is already outside a drawable 1200
    // pixels wide.
    const double physical_x = static_cast<double>(x) * window.scale_factor;
    const double physical_y = static_cast<double>(y) * window.scale_factor;
    // Written so that a coordinate that is not a number counts as outside.
    if (!(physical_x >= 0.0 && physical_x < window.drawable_width && physical_y >= 0.0 &&
          physical_y < window.drawable_height)) {
        return std::nullopt;
    }
    return LogicalPoint{x, y};
}

std::optional<LogicalSize> logical_window_size(const Window& window) {
    if (window.drawable_width == 0 || window.drawable_height == 0 || !usable_scale(window.scale_factor)) {
        return std::nullopt;
    }
    return LogicalSize{static_cast<float>(window.drawable_width / window.scale_factor),
                       static_cast<float>(window.drawable_height / window.scale_factor)};
}

} // namespace velmora::client
