/*
 * Works out the smallest menu window from the character screen's widths and the full window's
 * shape.
 */
#include "ui/screens/window_fit.hpp"

#include "ui/screens/characters.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::client {

MenuWindowSize menu_minimum_window_size(MenuWindowSize full) {
    const float widest_row = std::max(character_button_row_width(), character_body_width());
    const auto width = static_cast<std::uint64_t>(std::ceil(widest_row));
    if (full.width == 0 || full.height == 0) {
        return {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(width)};
    }
    // Integer division rounded up, in 64 bits so the product cannot overflow: width 700 with a
    // full size of 1280 x 720 gives 393.75, hence 394.
    const std::uint64_t height = (width * full.height + full.width - 1) / full.width;
    return {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

} // namespace velmora::client
