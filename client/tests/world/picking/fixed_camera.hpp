#pragma once
// A camera fixed above a point of the world, and the world points that show at chosen pixels.
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/scene/transform.hpp>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <optional>

namespace velmora::client::testing {

inline const glm::vec2 kViewport{800.0f, 600.0f};

// Placed above and behind `focus`, looking at it: one world unit there spans about 60 pixels.
inline GlobalTransform camera_looking_at(const glm::vec3& focus) {
    const Transform eye = Transform{focus + glm::vec3(0.0f, 6.0f, 5.0f)}.looking_at(focus, {0, 1, 0});
    return GlobalTransform{eye.matrix()};
}

// Where `world` shows through the camera.
inline glm::vec2 shown_at(const GlobalTransform& camera, const glm::vec3& world) {
    const std::optional<glm::vec2> p = world_to_viewport(Camera3d{}, camera, kViewport, world);
    EXPECT_TRUE(p.has_value());
    return p.value_or(glm::vec2(-1e6f));
}

// The world point at height `y` that shows at `pixel`.
inline glm::vec3 world_at(const GlobalTransform& camera, const glm::vec2& pixel, float y) {
    const std::optional<Ray> ray = viewport_to_world(Camera3d{}, camera, kViewport, pixel);
    EXPECT_TRUE(ray.has_value());
    if (!ray || ray->direction.y == 0.0f) {
        return glm::vec3(0.0f);
    }
    const float t = (y - ray->origin.y) / ray->direction.y;
    return ray->origin + ray->direction * t;
}

} // namespace velmora::client::testing
