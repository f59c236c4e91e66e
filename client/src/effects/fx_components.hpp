#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>

namespace velmora::client {

inline constexpr float SWING_SECONDS = 0.3f;
inline constexpr float NUMBER_SECONDS = 1.0f;
// How far a number rises over its life, in world units.
inline constexpr float NUMBER_RISE = 1.2f;
// Where a number goes while its point does not project into the view.
inline constexpr float OFF_SCREEN_LEFT = -10000.0f;

// At most this many swings and this many numbers live at once: a flood of attack messages
// replaces the oldest effects instead of piling up entities.
inline constexpr std::size_t MAX_LIVE_SWINGS = 64;
inline constexpr std::size_t MAX_LIVE_NUMBERS = 64;

// A sweeping arc in front of an attacker.
struct SwordSwing {
    float remaining = SWING_SECONDS; // seconds
    float yaw = 0.0f;                // the attack direction, radians from +x towards +z
    std::uint64_t order = 0;         // spawn order; the cap drops the lowest first
    bool counting = false;           // its time runs from the frame after it was spawned
};

// A rising number over a point of the world, on a UI text node.
struct FloatingNumber {
    glm::vec3 anchor{0.0f};
    float life = NUMBER_SECONDS; // seconds
    std::uint64_t order = 0;
    bool counting = false;
};

} // namespace velmora::client
