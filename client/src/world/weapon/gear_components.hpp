#pragma once

#include "proto/records.hpp"

#include <cstdint>
#include <string>

namespace velmora::client {

// The equipment a preview model shows (slot name -> item name), given by the screen that owns
// the preview; on a model that also mirrors a character, this map wins.
struct PreviewEquipment {
    proto::EquipmentMap items;
};

// A main-hand gear model, under the "hand_r" bone.
struct WeaponModel {
    std::string model; // item name
};

// An off-hand gear model, under the "hand_l" bone.
struct OffhandModel {
    std::string model;   // item name
    bool shield = false; // falls back to the shield grip rather than the dagger grip
};

// A worn gear model on one of the worn mounts.
struct WornPiece {
    std::string model;      // item name
    std::uint8_t mount = 0; // index into WORN_MOUNTS
    bool pruned = false;    // its scene has been cut down to the mount's side (or needs no cut)
};

} // namespace velmora::client
