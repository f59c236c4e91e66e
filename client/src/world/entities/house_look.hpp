#pragma once

#include "proto/records.hpp"

namespace velmora::client {

// The kind and facing a building entity was built with; a different building at the same tile
// replaces the entity.
struct HouseLook {
    proto::HouseKind kind = proto::HouseKind::House;
    proto::Facing facing = proto::Facing::Unrotated;
    bool operator==(const HouseLook&) const = default;
};

} // namespace velmora::client
