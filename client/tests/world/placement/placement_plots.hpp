#pragma once
// Places on the generated map where the placement rules accept a building, found by searching.
#include "map/placement.hpp"
#include "map/world_map.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace velmora::client::testing {

struct Plot {
    std::int32_t tx = 0;
    std::int32_t tz = 0;
};

// The first corner tile (rows by z, then columns by x) where a w x d building may stand on the
// empty map, and where it may stand turned (d x w) as well.
inline Plot first_open_plot(std::int32_t w, std::int32_t d) {
    for (std::int32_t z = 0; z < map::kMapHeight; ++z) {
        for (std::int32_t x = 0; x < map::kMapWidth; ++x) {
            if (map::can_place_house(x, z, w, d, {}) && map::can_place_house(x, z, d, w, {})) {
                return {x, z};
            }
        }
    }
    ADD_FAILURE() << "no open plot for " << w << " x " << d;
    return {};
}

} // namespace velmora::client::testing
