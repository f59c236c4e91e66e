#pragma once
// The model browser's view: the orbit camera around the stage, the model's display transform, and
// the drag, pan and wheel rules that move them.
#include "ui/screens/info/model_browser.hpp"

#include <velmora/scene/transform.hpp>

#include <glm/glm.hpp>

namespace velmora::client {

// Where the browser's model stands in the world, far from anything else.
inline constexpr glm::vec3 MODEL_STAGE_POINT{600.0f, 0.0f, 600.0f};

// The point the camera looks at and the camera's eye.
[[nodiscard]] glm::vec3 orbit_target(const ModelBrowser& browser);
[[nodiscard]] glm::vec3 orbit_eye(const ModelBrowser& browser);
// The camera at the eye facing the target, +Y up.
[[nodiscard]] Transform orbit_camera_transform(const ModelBrowser& browser);
// The model at the stage point moved by `offset`, turned by `rotation` (about X, then Y, then Z)
// and scaled uniformly.
[[nodiscard]] Transform model_display_transform(const ModelBrowser& browser);

// A left drag by (dx, dy) logical pixels orbits: sideways turns, downwards lowers the look-at point.
void orbit_by_drag(ModelBrowser& browser, glm::vec2 delta);
// A right drag pans: the look-at point follows the pointer's opposite sideways and rises downwards.
void pan_by_drag(ModelBrowser& browser, glm::vec2 delta);
// The wheel over the view zooms; `amount` > 0 (away from the user) comes closer.
void zoom_by_wheel(ModelBrowser& browser, float amount);
// The wheel over the list scrolls it, within 0 .. content - view.
[[nodiscard]] float scrolled_list_offset(float offset, float amount, float content_height, float view_height);

// The orbit keeps turning by itself at this rate while `spin` is on (radians per second).
inline constexpr float MODEL_SPIN_RATE = 0.5f;

} // namespace velmora::client
