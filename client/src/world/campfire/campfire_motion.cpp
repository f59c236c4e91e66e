#include "world/campfire/campfire_motion.hpp"

#include "world/campfire/campfire_parts.hpp"

#include <velmora/render/scene3d/material.hpp>

#include <cmath>

namespace velmora::client {

float fire_light_intensity(double elapsed) {
    // In double: after hours of play a float's time would step the waves in visible jumps.
    const double wave = 0.5 * std::sin(11.0 * elapsed) + 0.5 * std::sin(23.7 * elapsed);
    return static_cast<float>(FIRE_LIGHT_INTENSITY * (0.88 + 0.12 * wave));
}

float advance_ember_age(float age, double dt) {
    const double step = std::isfinite(dt) && dt > 0.0 ? dt * EMBER_AGE_RATE : 0.0;
    const double start = std::isfinite(age) ? age : 0.0;
    const double wrapped = std::fmod(start + step, 1.0);
    const auto out = static_cast<float>(wrapped < 0.0 ? wrapped + 1.0 : wrapped);
    // A value just below 1 may round up to 1 in float.
    return out < 1.0f ? out : 0.0f;
}

glm::vec3 ember_position(float age, float angle, double elapsed, float ground) {
    const double a = angle;
    const auto sway_x = static_cast<float>(std::sin(1.3 * elapsed + a));
    const auto sway_z = static_cast<float>(std::cos(1.7 * elapsed + 1.3 * a));
    return {CAMPFIRE_X + 0.1f * age * sway_x, ground + 0.35f + 1.7f * age, CAMPFIRE_Z + 0.08f * age * sway_z};
}

float ember_scale(float age) {
    return 1.0f - 0.7f * age;
}

glm::vec4 ember_color(float age) {
    return srgb_color(1.0f, 0.5f + 0.3f * (1.0f - age), 0.1f, 0.9f * (1.0f - age));
}

} // namespace velmora::client
