#pragma once

#include <glm/glm.hpp>

namespace velmora::client {

// The campfire's map tile; the model, flames, light and embers stand on the ground there.
inline constexpr float CAMPFIRE_X = 160.0f;
inline constexpr float CAMPFIRE_Z = 498.0f;

inline constexpr float FIRE_LIGHT_INTENSITY = 28000.0f; // lumens at the flicker's peak
inline constexpr float FIRE_LIGHT_RANGE = 14.0f;
inline constexpr float FIRE_LIGHT_HEIGHT = 1.1f;

inline constexpr int EMBER_COUNT = 6;
inline constexpr float EMBER_EDGE = 0.05f;
// Ember ages advance this much per second: one rise-and-fade cycle takes 2.5 s.
inline constexpr double EMBER_AGE_RATE = 0.4;

// Marks the campfire's flickering point light.
struct FireLight {};

// A glowing spark that rises from the fire, drifts sideways and fades, over and over.
struct Ember {
    float age = 0.0f;   // 0 at the bottom, fully bright, to 1 at the top, gone
    float angle = 0.0f; // radians: its own phase of the sideways drift
};

} // namespace velmora::client
