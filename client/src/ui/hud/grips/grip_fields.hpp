#pragma once
// The seven values of a grip as rows of an editor: their order, labels and nudge steps, and the
// nudge itself with its scale floor.
#include "world/weapon/grip.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace velmora::client {

// One value of a grip, in grip order: translation x, y, z, rotation x, y, z (radians), scale.
enum class GripField : std::uint8_t {
    MoveX = 0,
    MoveY = 1,
    MoveZ = 2,
    RotX = 3,
    RotY = 4,
    RotZ = 5,
    Scale = 6
};

inline constexpr std::array<GripField, 7> ALL_GRIP_FIELDS{
    GripField::MoveX, GripField::MoveY, GripField::MoveZ, GripField::RotX,
    GripField::RotY,  GripField::RotZ,  GripField::Scale};

// The smallest scale a nudge leaves, so that a model never shrinks to nothing.
inline constexpr float MIN_GRIP_SCALE = 0.05f;

// "Move X" ... "Scale".
[[nodiscard]] std::string_view grip_row_label(GripField field);
// 0.01 for the translation rows, 0.05 for the rotation rows and the scale.
[[nodiscard]] float grip_step(GripField field);
[[nodiscard]] float grip_value(const Grip& grip, GripField field);
// Adds `delta` to the value; the scale never goes below MIN_GRIP_SCALE, rotations are not wrapped.
void nudge_grip(Grip& grip, GripField field, float delta);

} // namespace velmora::client
