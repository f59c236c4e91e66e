/*
 * Computes window positions that leave the title bar within reach. opening_place picks the
 * remembered or default place and passes it through keep_title_reachable when the screen size is
 * known.
 */
#include "ui/hud/windows/window_place.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::client {

namespace {

// Infinities become 0 too, so the clamps below get finite values to work with.
float finite_or_zero(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

} // namespace

WindowPlace keep_title_reachable(WindowPlace place, float width, LogicalSize screen) {
    const float kept = std::clamp(finite_or_zero(width), 0.0f, TITLE_KEPT_VISIBLE);
    // Width 300 on a 1280 by 720 screen: kept is 64, left may run from -236 to 1216, and top from
    // 0 to 692.
    const float leftmost = kept - finite_or_zero(width);
    const float rightmost = finite_or_zero(screen.width) - kept;
    // A screen narrower than the kept part keeps the bar's left end on it instead.
    const float left =
        rightmost < leftmost ? 0.0f : std::clamp(finite_or_zero(place.left), leftmost, rightmost);
    const float lowest = finite_or_zero(screen.height) - TITLE_BAR_HEIGHT;
    const float top = lowest < 0.0f ? 0.0f : std::clamp(finite_or_zero(place.top), 0.0f, lowest);
    return WindowPlace{left, top};
}

WindowPlace opening_place(WindowKind kind, const WindowPositions& positions,
                          const std::optional<LogicalSize>& screen) {
    const WindowLayout layout = window_layout(kind);
    const auto remembered = positions.places.find(kind);
    const WindowPlace place =
        remembered != positions.places.end() ? remembered->second : WindowPlace{layout.left, layout.top};
    return screen ? keep_title_reachable(place, layout.width, *screen) : place;
}

} // namespace velmora::client
