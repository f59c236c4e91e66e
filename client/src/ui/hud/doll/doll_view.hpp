#pragma once
// The doll camera's pose and how the pointer turns, tilts and zooms it: plain maths, no ECS.
#include "ui/hud/doll/paperdoll_stage.hpp"

#include <velmora/scene/transform.hpp>

#include <glm/glm.hpp>

#include <optional>
#include <span>

namespace velmora::client {

inline constexpr float DOLL_MIN_DISTANCE = 1.8f;
inline constexpr float DOLL_MAX_DISTANCE = 6.0f;
inline constexpr float DOLL_MIN_HEIGHT = -0.6f;
inline constexpr float DOLL_MAX_HEIGHT = 0.8f;
inline constexpr float DOLL_YAW_PER_PIXEL = 0.02f;
inline constexpr float DOLL_HEIGHT_PER_PIXEL = -0.005f;
inline constexpr float DOLL_DISTANCE_PER_WHEEL_STEP = -0.2f;

// The model's place on the stage. The body models face +z and the initial view looks from the
// model's -z side, so the model is turned half round to show its front.
[[nodiscard]] Transform paperdoll_model_transform();

// The point the camera looks at: above the model's feet, raised by the view's height.
[[nodiscard]] glm::vec3 doll_look_at(const DollView& view);
// The camera's place: on a circle of the view's distance around the model, higher the farther.
[[nodiscard]] glm::vec3 doll_eye(const DollView& view);

// What the pointer did this frame, as far as the doll cares.
struct DollPointer {
    std::optional<glm::vec2> cursor; // logical pixels; none outside the window
    bool left_held = false;
    bool right_held = false;
    bool over = false;                 // a doll image is hovered or pressed
    bool pressed = false;              // a doll image is pressed by the left button
    bool right_pressed = false;        // a doll image is pressed by the right button
    std::optional<glm::vec2> press_at; // where this frame's press on a doll image was made
    std::span<const float> wheel_y;    // vertical amount of each wheel message of the frame
};

// Applies one frame of pointer input: a drag starts only by pressing on the image and lasts while
// its button is held; its first frame moves from the press's place to the cursor (or only records
// the cursor when the press has no place). Left turns and tilts, right only tilts, the wheel zooms
// while the pointer is over the image. Wheel amounts that are not finite numbers are skipped.
void apply_doll_pointer(DollControl& control, const DollPointer& pointer);

} // namespace velmora::client
