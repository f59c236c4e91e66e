#pragma once

#include "proto/records.hpp"

#include <velmora/ecs/entity.hpp>

#include <optional>

namespace velmora::client {

// The house placement in progress (resource). The HUD starts it when a deed is used; world clicks
// go to the placement instead of picking while `active` is set.
struct PlacingDeed {
    std::optional<Entity> ghost; // the ghost's root while it exists
    std::optional<Entity> hint;  // the line of key help while it exists
    proto::HouseKind kind = proto::HouseKind::House;
    bool active = false;
    bool just_started = false; // the starting click must not also cancel the placement
    bool rotated = false;      // the door faces the other way
};

// Marks the root of the see-through building that follows the cursor while placing.
struct HouseGhost {};

// Marks the line of key help shown while placing.
struct PlacementHint {};

} // namespace velmora::client
