#pragma once

#include <glm/glm.hpp>

namespace velmora::client {

// The light's intensity at `elapsed` seconds: two sine waves flicker it between 76% and 100%
// of its peak.
[[nodiscard]] float fire_light_intensity(double elapsed);

// An ember's age after `dt` seconds, wrapped into [0, 1) however long the step: a long frame
// goes round the cycle as often as it lasts. A step that is not a finite, non-negative time
// leaves the age where it was.
[[nodiscard]] float advance_ember_age(float age, double dt);

// Where an ember of this age and phase floats at `elapsed` seconds above ground height `ground`.
[[nodiscard]] glm::vec3 ember_position(float age, float angle, double elapsed, float ground);
// The ember shrinks from full size to 30% as it rises.
[[nodiscard]] float ember_scale(float age);
// Linear base colour with alpha: yellow-orange and nearly opaque at the bottom, deep orange and
// clear at the top.
[[nodiscard]] glm::vec4 ember_color(float age);

} // namespace velmora::client
