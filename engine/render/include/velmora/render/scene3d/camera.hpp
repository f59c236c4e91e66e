#pragma once

#include <velmora/render/texture_store.hpp>
#include <velmora/scene/transform.hpp>

#include <glm/glm.hpp>

#include <optional>

namespace velmora {

// A perspective camera looking along its entity's local -Z. Cameras render in ascending
// `order`; one with a `target` image renders into it (a render target that UI image nodes can
// show), otherwise into the window.
struct Camera3d {
    int order = 0;
    std::optional<render::ImageHandle> target;
    glm::vec4 clear_color{0.0f, 0.0f, 0.0f, 1.0f}; // linear
    float fov_y = 0.7853982f;                      // radians
    float near = 0.1f;
    float far = 1000.0f;
    bool active = true;

    // Vulkan clip space: depth 0..1, y down.
    [[nodiscard]] glm::mat4 projection(float aspect) const;
};

struct Ray {
    glm::vec3 origin;
    glm::vec3 direction; // unit length
};

// The viewport position (logical pixels, origin top left) of a world point, or nothing when the
// point is behind the camera or the camera cannot project.
[[nodiscard]] std::optional<glm::vec2> world_to_viewport(const Camera3d& camera, const GlobalTransform& at,
                                                         const glm::vec2& viewport, const glm::vec3& world);
// The ray from the camera through a viewport position, or nothing for a degenerate viewport.
[[nodiscard]] std::optional<Ray> viewport_to_world(const Camera3d& camera, const GlobalTransform& at,
                                                   const glm::vec2& viewport, const glm::vec2& position);

} // namespace velmora
