/*
 * Checks how a house's kind and facing become a tile footprint, and how a snapshot's corner tile
 * and footprint combine into a rectangle. The cases also follow an unknown kind through to
 * placement, where its empty size has to be refused.
 */
#include "map/house_footprint.hpp"
#include "map/placement.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::map {
namespace {

using proto::Facing;
using proto::HouseKind;

TEST(HouseFootprint, ByKindAndFacing) {
    // Rotating swaps width and height. The last row casts a number with no matching kind and
    // expects an empty footprint.
    const std::vector<std::tuple<HouseKind, Facing, Footprint>> cases = {
        {HouseKind::House, Facing::Unrotated, {2, 3}},          {HouseKind::House, Facing::Rotated, {3, 2}},
        {HouseKind::Chapel, Facing::Unrotated, {4, 6}},         {HouseKind::Chapel, Facing::Rotated, {6, 4}},
        {HouseKind::Tavern, Facing::Unrotated, {7, 4}},         {HouseKind::Tavern, Facing::Rotated, {4, 7}},
        {static_cast<HouseKind>(3), Facing::Unrotated, {0, 0}},
    };
    for (const auto& [kind, facing, size] : cases) {
        EXPECT_EQ(house_footprint(kind, facing), size)
            << static_cast<int>(kind) << " " << static_cast<int>(facing);
    }
}

TEST(HouseFootprint, UnknownKindCannotBePlaced) {
    const Footprint none = house_footprint(static_cast<HouseKind>(9), Facing::Rotated);
    // A 2 by 3 house is allowed at this spot, so the refusal comes from the footprint.
    EXPECT_FALSE(can_place_house(100, 498, none.w, none.h, {}));
}

TEST(HouseRect, CornerTileAndFootprint) {
    proto::HouseSnapshot house;
    house.tx = 100;
    house.ty = 498;
    house.kind = HouseKind::Tavern;
    house.facing = Facing::Rotated;
    EXPECT_EQ(house_rect(house), (TileRect{100, 498, 4, 7}));
}

} // namespace
} // namespace velmora::map
