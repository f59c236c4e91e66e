#pragma once

#include "state/fx_event.hpp"

#include <velmora/ui/components.hpp>

#include <glm/glm.hpp>

#include <optional>
#include <string>

namespace velmora::client {

// Heights above the ground at which numbers start, and where the arc sweeps.
inline constexpr float NUMBER_HEIGHT = 1.6f;
inline constexpr float XP_NUMBER_HEIGHT = 2.0f;
inline constexpr float SWING_HEIGHT = 0.9f;

// Where a swing sweeps: the attacker's chest, facing the target.
struct SwingStart {
    glm::vec3 origin{0.0f};
    float yaw = 0.0f; // radians, from +x towards +z
};

// What a rising number says and where it starts.
struct NumberLook {
    std::string text;
    float font_size = 18.0f;
    ui::Color color;
    glm::vec3 anchor{0.0f};
};

// The swing of an attack; nothing for other events, or when a position is not finite.
[[nodiscard]] std::optional<SwingStart> swing_start(const FxEvent& event);

// The number of an event: the damage of an attack (of 1 or more), a heal "+5", an experience gain
// "+12 XP" (a negative amount shows its own sign alone: "-5"); nothing for an attack without damage,
// or when the position is not finite.
[[nodiscard]] std::optional<NumberLook> number_look(const FxEvent& event);

} // namespace velmora::client
