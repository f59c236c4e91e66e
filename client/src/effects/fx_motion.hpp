#pragma once

#include <velmora/platform/window.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/scene/transform.hpp>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>

namespace velmora::client {

// The swing's linear base colour at full strength; its alpha fades from SWING_ALPHA to 0.
inline constexpr float SWING_ALPHA = 0.55f;
[[nodiscard]] glm::vec4 swing_color(float alpha);

// How far a swing has come, 0 at the start to 1 at the end, from its remaining seconds.
[[nodiscard]] float swing_progress(float remaining);
// The arc's turn about the vertical axis: its middle sweeps from 60 degrees short of the attack
// direction to 60 degrees past it.
[[nodiscard]] glm::quat swing_rotation(float yaw, float progress);
// The turn of an arc whose middle points along `yaw`.
[[nodiscard]] glm::quat arc_rotation(float yaw);
[[nodiscard]] float swing_alpha(float progress);

// How far a number has come, 0 when it appears to 1 when it is gone, from its life left.
[[nodiscard]] float number_progress(float life);
// The number's world point: its anchor, raised as it ages.
[[nodiscard]] glm::vec3 number_point(const glm::vec3& anchor, float progress);
[[nodiscard]] float number_alpha(float progress);

// The window's size in logical pixels, the units of the UI and of the viewport projection.
[[nodiscard]] glm::vec2 logical_viewport(const Window& window);

// Where a number's node goes: the projected point in logical pixels, or nothing when the point
// is behind the camera or does not project to a finite place.
[[nodiscard]] std::optional<glm::vec2> number_screen_place(const Camera3d& camera, const GlobalTransform& at,
                                                           const glm::vec2& viewport, const glm::vec3& point);

} // namespace velmora::client
