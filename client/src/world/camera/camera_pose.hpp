#pragma once
// Where the world camera stands: its start pose and the pose that follows a focus point.
#include "world/camera_offset.hpp"

#include <velmora/scene/transform.hpp>

#include <glm/glm.hpp>

namespace velmora::client {

// The pose at creation: above and behind the fallback focus, looking at it.
inline const glm::vec3 kCameraStartPosition{169.9f, 22.0f, 509.9f};
inline const glm::vec3 kCameraStartDirection{-9.9f, -22.0f, -9.9f};
// What the camera follows while there is no single own character.
inline const glm::vec3 kFallbackFocus{160.0f, 0.0f, 500.0f};
// The camera looks this far above the focus (a point just above the character's feet).
inline const glm::vec3 kLookAtLift{0.0f, 0.6f, 0.0f};

// The start pose: translation kCameraStartPosition, forward along kCameraStartDirection, scale 1.
[[nodiscard]] Transform start_camera_transform();

// The pose at `offset` x `zoom` from `focus`, looking at the lifted focus; the scale is kept from
// `current`. Never fails; an offset without a horizontal part looks straight down.
[[nodiscard]] Transform follow_camera_transform(const Transform& current, const glm::vec3& focus,
                                                const Vec3& offset, float zoom);

} // namespace velmora::client
