/*
 * Turns headings, tilts and building tiles into the quaternions and ground positions that entities
 * are placed with. Angles are in radians and quaternions are built in (w, x, y, z) order from half
 * angles; heading_of undoes yaw_rotation up to whole turns.
 */
#include "world/entities/entity_pose.hpp"

#include "map/house_footprint.hpp"

#include <cmath>

namespace velmora::client {
namespace {

constexpr float HALF_PI = 1.5707964f;

} // namespace

glm::quat yaw_rotation(float yaw) {
    return {std::cos(yaw * 0.5f), 0.0f, std::sin(yaw * 0.5f), 0.0f};
}

float heading_of(const glm::quat& q) {
    return std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
}

glm::quat yaw_tilt_rotation(float yaw, float tilt) {
    const float sy = std::sin(yaw * 0.5f);
    const float cy = std::cos(yaw * 0.5f);
    const float st = std::sin(tilt * 0.5f);
    const float ct = std::cos(tilt * 0.5f);
    // (w, x, y, z) of the product: yaw about +y, then tilt about the turned x axis.
    return {cy * ct, cy * st, sy * ct, -sy * st};
}

float corpse_yaw(std::uint32_t number) {
    // Number 7 has low bits 3, giving three quarter turns, about 4.71; the same number gives the
    // same heading each time.
    return static_cast<float>(number & 3u) * HALF_PI;
}

glm::quat corpse_lying_rotation(float yaw) {
    return yaw_tilt_rotation(yaw, CORPSE_TILT);
}

HousePlacement house_placement(const proto::HouseSnapshot& house) {
    const map::Footprint size = map::house_footprint(house.kind, house.facing);
    // A corner tile at 10 with a width of 3 has its centre at 11.5.
    const double x = static_cast<double>(house.tx) + static_cast<double>(size.w) * 0.5;
    const double z = static_cast<double>(house.ty) + static_cast<double>(size.h) * 0.5;
    const float heading = house.facing == proto::Facing::Rotated ? HALF_PI : 0.0f;
    return {static_cast<float>(x), static_cast<float>(z), heading};
}

} // namespace velmora::client
