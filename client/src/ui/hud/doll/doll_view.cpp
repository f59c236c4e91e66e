/*
 * Maps a DollView, which holds a yaw, a distance and a height, to the camera's eye and target
 * points, and changes that view from one frame of pointer input. Both points derive from the same
 * height, so tilting slides eye and target together.
 */
#include "ui/hud/doll/doll_view.hpp"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace velmora::client {

namespace {

constexpr float LOOK_HEIGHT = 0.95f;
constexpr float EYE_RISE_PER_DISTANCE = 0.22f;

float tilted(float height, float dy) {
    return std::clamp(height + dy * DOLL_HEIGHT_PER_PIXEL, DOLL_MIN_HEIGHT, DOLL_MAX_HEIGHT);
}

} // namespace

Transform paperdoll_model_transform() {
    return Transform{PAPERDOLL_MODEL_AT, glm::angleAxis(3.1415927f, glm::vec3(0.0f, 1.0f, 0.0f)),
                     glm::vec3(1.0f)};
}

glm::vec3 doll_look_at(const DollView& view) {
    return {PAPERDOLL_MODEL_AT.x, view.view_height + LOOK_HEIGHT, PAPERDOLL_MODEL_AT.z};
}

// With the default view the sine is about 0 and the cosine -1, so the eye sits near (-600, 1.742,
// -603.6): 0.95 plus 0.22 * 3.6 up.
glm::vec3 doll_eye(const DollView& view) {
    return {PAPERDOLL_MODEL_AT.x + std::sin(view.view_yaw) * view.view_distance,
            view.view_height + LOOK_HEIGHT + EYE_RISE_PER_DISTANCE * view.view_distance,
            PAPERDOLL_MODEL_AT.z + std::cos(view.view_yaw) * view.view_distance};
}

void apply_doll_pointer(DollControl& control, const DollPointer& pointer) {
    DollView& view = control;
    if (pointer.left_held && (pointer.pressed || control.left_drag)) {
        const std::optional<glm::vec2> from = control.left_drag ? control.left_last : pointer.press_at;
        if (pointer.cursor && from) {
            view.view_yaw += (pointer.cursor->x - from->x) * DOLL_YAW_PER_PIXEL;
            view.view_height = tilted(view.view_height, pointer.cursor->y - from->y);
        }
        // A frame without a cursor ends the drag, so movement outside the window is not applied as
        // one jump on return.
        control.left_drag = pointer.cursor.has_value();
        control.left_last = pointer.cursor.value_or(glm::vec2(0.0f));
    } else {
        control.left_drag = false;
    }

    if (pointer.right_held && (pointer.pressed || pointer.right_pressed || control.right_drag)) {
        const std::optional<glm::vec2> from = control.right_drag ? control.right_last : pointer.press_at;
        if (pointer.cursor && from) {
            view.view_height = tilted(view.view_height, pointer.cursor->y - from->y);
        }
        control.right_drag = pointer.cursor.has_value();
        control.right_last = pointer.cursor.value_or(glm::vec2(0.0f));
    } else {
        control.right_drag = false;
    }

    if (pointer.over) {
        for (const float y : pointer.wheel_y) {
            if (!std::isfinite(y)) {
                continue; // a NaN would stay in the distance for the rest of the run
            }
            // Clamping after each message makes order count: at 1.8, amounts 1 then -1 end at 2.0.
            view.view_distance = std::clamp(view.view_distance + y * DOLL_DISTANCE_PER_WHEEL_STEP,
                                            DOLL_MIN_DISTANCE, DOLL_MAX_DISTANCE);
        }
    }
}

} // namespace velmora::client
