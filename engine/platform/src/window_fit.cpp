/*
 * Limits a wanted window size to the usable display area, then raises it to the minimum, each side
 * on its own.
 */
#include <velmora/platform/window.hpp>

#include <algorithm>

namespace velmora {

namespace {

std::uint32_t fit_side(std::uint32_t wanted, std::uint32_t minimum, std::uint32_t usable) {
    const std::uint32_t bounded = usable == 0 ? wanted : std::min(wanted, usable);
    // The minimum wins over the display: wanted 1280, usable 1024 and minimum 1100 give 1100.
    return std::max(bounded, minimum);
}

} // namespace

WindowExtent fit_window_size(WindowExtent wanted, WindowExtent minimum, WindowExtent usable) {
    // One unknown side makes the whole area unknown, so neither side is limited.
    const bool known = usable.width > 0 && usable.height > 0;
    const WindowExtent area = known ? usable : WindowExtent{};
    return {fit_side(wanted.width, minimum.width, area.width),
            fit_side(wanted.height, minimum.height, area.height)};
}

} // namespace velmora
