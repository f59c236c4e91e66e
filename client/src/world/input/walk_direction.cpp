/*
 * Turns the held walking keys into a unit vector on the ground, relative to the camera. The keys
 * become two screen axes, which are then laid along the camera's forward and right directions;
 * normalising last keeps diagonals as long as straight steps.
 */
#include "world/input/walk_direction.hpp"

#include <cmath>

namespace velmora::client {
namespace {

bool either(const ButtonInput<KeyCode>& keys, KeyCode a, KeyCode b) {
    return keys.pressed(a) || keys.pressed(b);
}

} // namespace

WalkKeys held_walk_keys(const ButtonInput<KeyCode>& keys) {
    WalkKeys axes;
    axes.x = (either(keys, KeyCode::A, KeyCode::Left) ? -1.0f : 0.0f) +
             (either(keys, KeyCode::D, KeyCode::Right) ? 1.0f : 0.0f);
    axes.y = (either(keys, KeyCode::W, KeyCode::Up) ? -1.0f : 0.0f) +
             (either(keys, KeyCode::S, KeyCode::Down) ? 1.0f : 0.0f);
    return axes;
}

proto::GroundPos walk_direction(WalkKeys keys, const Vec3& camera_offset) {
    double ox = camera_offset[0];
    double oz = camera_offset[2];
    double length = std::hypot(ox, oz);
    // A camera straight overhead has no heading, and dividing by its zero length would give NaN.
    if (!(length > 0.0) || !std::isfinite(length)) {
        ox = kDefaultCameraOffset[0];
        oz = kDefaultCameraOffset[2];
        length = std::hypot(ox, oz);
    }
    // Forward points from the camera toward the character; right is forward turned a quarter.
    const double fx = -ox / length;
    const double fz = -oz / length;
    const double rx = -fz;
    const double rz = fx;
    // Forward is subtracted because "up" is -1. With the camera at x 0, z 10, forward is (0, -1)
    // and right is (1, 0), so W with D gives (1, -1), normalised to about (0.71, -0.71).
    const double vx = rx * keys.x - fx * keys.y;
    const double vz = rz * keys.x - fz * keys.y;
    const double v_length = std::hypot(vx, vz);
    if (!(v_length > 0.0)) {
        return {0.0f, 0.0f};
    }
    return {static_cast<float>(vx / v_length), static_cast<float>(vz / v_length)};
}

} // namespace velmora::client
