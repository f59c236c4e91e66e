/*
 * Converts between world positions and viewport positions for a 3D camera. Both directions use the
 * same projection, with y flipped for Vulkan, and take the view as the inverse of the camera's
 * world transform. Unusable cameras, viewports or results give an empty optional instead of NaN
 * coordinates.
 */
#include <velmora/render/scene3d/camera.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace velmora {

glm::mat4 Camera3d::projection(float aspect) const {
    glm::mat4 p = glm::perspectiveRH_ZO(fov_y, aspect, near, far);
    p[1][1] *= -1.0f; // Vulkan's y points down
    return p;
}

namespace {

bool usable(const Camera3d& camera, const glm::vec2& viewport) {
    // Comparisons with NaN are false, so NaN settings are turned down as well.
    return viewport.x > 0.0f && viewport.y > 0.0f && std::isfinite(viewport.x) && std::isfinite(viewport.y) &&
           camera.near > 0.0f && camera.far > camera.near && camera.fov_y > 0.0f && camera.fov_y < 3.14f;
}

} // namespace

std::optional<glm::vec2> world_to_viewport(const Camera3d& camera, const GlobalTransform& at,
                                           const glm::vec2& viewport, const glm::vec3& world) {
    if (!usable(camera, viewport)) {
        return std::nullopt;
    }
    const glm::mat4 view = glm::inverse(at.matrix);
    // With this projection w is the distance in front of the camera. Points off screen or beyond
    // the far plane still get a position; only those with w not above 0 are rejected.
    const glm::vec4 clip = camera.projection(viewport.x / viewport.y) * view * glm::vec4(world, 1.0f);
    if (!(clip.w > 0.0f)) { // behind the camera (or on its plane)
        return std::nullopt;
    }
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    if (!std::isfinite(ndc.x) || !std::isfinite(ndc.y)) {
        return std::nullopt;
    }
    // Vulkan ndc: x right, y down, both -1..1.
    return glm::vec2((ndc.x + 1.0f) * 0.5f * viewport.x, (ndc.y + 1.0f) * 0.5f * viewport.y);
}

std::optional<Ray> viewport_to_world(const Camera3d& camera, const GlobalTransform& at,
                                     const glm::vec2& viewport, const glm::vec2& position) {
    if (!usable(camera, viewport) || !std::isfinite(position.x) || !std::isfinite(position.y)) {
        return std::nullopt;
    }
    // The inverse of projection * view, where view is the inverse of at.matrix.
    const glm::mat4 inv = at.matrix * glm::inverse(camera.projection(viewport.x / viewport.y));
    // In an 800 x 600 viewport, (200, 150) becomes (-0.5, -0.5). Depth 0 and 1 then give the
    // points on the near and far planes, so the ray starts on the near plane and not at the
    // camera.
    const glm::vec2 ndc(position.x / viewport.x * 2.0f - 1.0f, position.y / viewport.y * 2.0f - 1.0f);
    const glm::vec4 near_h = inv * glm::vec4(ndc, 0.0f, 1.0f);
    const glm::vec4 far_h = inv * glm::vec4(ndc, 1.0f, 1.0f);
    const glm::vec3 near_p = glm::vec3(near_h) / near_h.w;
    const glm::vec3 far_p = glm::vec3(far_h) / far_h.w;
    const glm::vec3 dir = far_p - near_p;
    const float len = glm::length(dir);
    if (!(len > 0.0f) || !std::isfinite(len)) {
        return std::nullopt;
    }
    return Ray{near_p, dir / len};
}

} // namespace velmora
