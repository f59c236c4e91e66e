/*
 * Turns a building's kind and facing into its size in tiles, and a placed building into the tile
 * rectangle that placement and paving checks work on.
 */
#include "map/house_footprint.hpp"

namespace velmora::map {

Footprint house_footprint(proto::HouseKind kind, proto::Facing facing) {
    Footprint size;
    switch (kind) {
    case proto::HouseKind::House:
        size = {2, 3};
        break;
    case proto::HouseKind::Chapel:
        size = {4, 6};
        break;
    case proto::HouseKind::Tavern:
        size = {7, 4};
        break;
    default:
        return {};
    }
    // A Chapel is 4 x 6 as listed and 6 x 4 when rotated.
    if (facing == proto::Facing::Rotated) {
        return {size.h, size.w};
    }
    return size;
}

TileRect house_rect(const proto::HouseSnapshot& house) {
    const Footprint size = house_footprint(house.kind, house.facing);
    // The record's ty is the tile's z coordinate.
    return {house.tx, house.ty, size.w, size.h};
}

} // namespace velmora::map
