#pragma once
// The smallest window in which every menu screen fits.
#include <cstdint>

namespace velmora::client {

struct MenuWindowSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// As wide as the widest row of any menu screen (the character screen's buttons with an
// administrator's extra one) and of the shape of the full-size window `full`, rounded up to whole
// logical pixels. A full size with a zero side counts as square.
[[nodiscard]] MenuWindowSize menu_minimum_window_size(MenuWindowSize full);

} // namespace velmora::client
