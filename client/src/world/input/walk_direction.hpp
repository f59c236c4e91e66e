#pragma once
// Walking keys turned into a direction on the ground, relative to the camera's heading.
#include "proto/records.hpp"
#include "world/camera_offset.hpp"

#include <velmora/platform/input.hpp>

namespace velmora::client {

// The held walking keys as screen axes: x -1 for A or Left, +1 for D or Right; y -1 for W or Up,
// +1 for S or Down; opposite keys cancel.
struct WalkKeys {
    float x = 0.0f;
    float y = 0.0f;
};
[[nodiscard]] WalkKeys held_walk_keys(const ButtonInput<KeyCode>& keys);

// The unit ground direction (x, z) that `keys` ask for with the camera at `camera_offset` from the
// character: "up" walks away from the camera, "right" to the screen's right; (0, 0) when the keys
// cancel. An offset without a horizontal part counts as the default offset.
[[nodiscard]] proto::GroundPos walk_direction(WalkKeys keys, const Vec3& camera_offset);

} // namespace velmora::client
