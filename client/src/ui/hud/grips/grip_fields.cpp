/*
 * Lets an editor treat a grip's separate vectors and scale as uniform rows: one switch maps a
 * field to its number, and both reading and nudging go through it.
 */
#include "ui/hud/grips/grip_fields.hpp"

#include <algorithm>

namespace velmora::client {
namespace {

// Works for a const and a mutable grip alike.
template <class G>
auto& value_of(G& grip, GripField field) {
    // The result is a reference into the grip, so it must not outlive it. Scale leaves the switch
    // to reach the final return, which also serves any value outside the enum.
    switch (field) {
    case GripField::MoveX:
        return grip.t.x;
    case GripField::MoveY:
        return grip.t.y;
    case GripField::MoveZ:
        return grip.t.z;
    case GripField::RotX:
        return grip.r.x;
    case GripField::RotY:
        return grip.r.y;
    case GripField::RotZ:
        return grip.r.z;
    case GripField::Scale:
        break;
    }
    return grip.s;
}

} // namespace

std::string_view grip_row_label(GripField field) {
    switch (field) {
    case GripField::MoveX:
        return "Move X";
    case GripField::MoveY:
        return "Move Y";
    case GripField::MoveZ:
        return "Move Z";
    case GripField::RotX:
        return "Rot X";
    case GripField::RotY:
        return "Rot Y";
    case GripField::RotZ:
        return "Rot Z";
    case GripField::Scale:
        break;
    }
    return "Scale";
}

float grip_step(GripField field) {
    switch (field) {
    case GripField::MoveX:
    case GripField::MoveY:
    case GripField::MoveZ:
        return 0.01f;
    default:
        return 0.05f;
    }
}

float grip_value(const Grip& grip, GripField field) {
    return value_of(grip, field);
}

void nudge_grip(Grip& grip, GripField field, float delta) {
    float& value = value_of(grip, field);
    // Only the scale has a floor: 0.08 nudged by -0.05 would be 0.03 and becomes 0.05.
    value = field == GripField::Scale ? std::max(value + delta, MIN_GRIP_SCALE) : value + delta;
}

} // namespace velmora::client
