#pragma once

#include <glm/glm.hpp>

namespace velmora {

// Sunlight along the entity's local -Z axis. `illuminance` in lux. The shadow map covers the
// range from `shadow_min_distance` to `shadow_max_distance` in front of the camera.
struct DirectionalLight {
    glm::vec3 color{1.0f};
    float illuminance = 10000.0f;
    bool shadows = false;
    float shadow_depth_bias = 0.02f;
    float shadow_normal_bias = 1.8f;
    float shadow_min_distance = 0.1f;
    float shadow_max_distance = 90.0f;
};

// A light at the entity's position. `intensity` in lumens; no light beyond `range`.
struct PointLight {
    glm::vec3 color{1.0f};
    float intensity = 1'000'000.0f;
    float range = 20.0f;
};

// Light from everywhere (a resource): `color` times `brightness` (cd/m²).
struct AmbientLight {
    glm::vec3 color{1.0f};
    float brightness = 80.0f;
};

// Per-entity shadow flags.
struct NotShadowCaster {};
struct NotShadowReceiver {};

// Exposure of every camera: EV100 9.7.
inline constexpr float exposure_ev100 = 9.7f;
[[nodiscard]] float camera_exposure();
// The one tone curve (ACES fitted), applied per channel to exposed linear light.
[[nodiscard]] float filmic_tone(float x);

} // namespace velmora
