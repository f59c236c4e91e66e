#pragma once

#include "proto/records.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace velmora::client {

// The rotation by `yaw` radians about +y.
[[nodiscard]] glm::quat yaw_rotation(float yaw);

// The heading of a rotation: the angle about +y of its Y-X-Z Euler decomposition.
[[nodiscard]] float heading_of(const glm::quat& rotation);

// The rotation by `yaw` about +y followed by a tilt of `tilt` radians about the body's own x axis.
[[nodiscard]] glm::quat yaw_tilt_rotation(float yaw, float tilt);

// A corpse's heading: one of four quarter turns, chosen by the low two bits of its number.
[[nodiscard]] float corpse_yaw(std::uint32_t number);

// How far a corpse tips over: a quarter turn forward about its own x axis.
inline constexpr float CORPSE_TILT = -1.5707964f;

// The pose of a corpse that has finished falling: its heading, lying on its front.
[[nodiscard]] glm::quat corpse_lying_rotation(float yaw);

// Where a building stands: the centre of its footprint on the ground plane and its heading.
struct HousePlacement {
    float centre_x = 0.0f;
    float centre_z = 0.0f;
    float heading = 0.0f;
};

// A building's centre and heading from its corner tile, kind and facing. Any tile works: the
// sum is formed in double precision, so tiles near the integer limits cannot overflow.
[[nodiscard]] HousePlacement house_placement(const proto::HouseSnapshot& house);

} // namespace velmora::client
