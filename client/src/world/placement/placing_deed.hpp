#pragma once

#include "proto/records.hpp"

namespace velmora::client {

// The house placement in progress (resource). The HUD starts it when a deed is used; world clicks
// go to the placement instead of picking while `active` is set.
struct PlacingDeed {
    proto::HouseKind kind = proto::HouseKind::House;
    bool active = false;
    bool just_started = false; // the starting click must not also cancel the placement
    bool rotated = false;      // the door faces the other way
};

} // namespace velmora::client
