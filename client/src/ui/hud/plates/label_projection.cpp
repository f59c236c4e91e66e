/*
 * Projects world points to viewport pixels for labels. The constructor checks camera and viewport
 * once and stores the combined matrix; `place` then relies on that check and rejects points out of
 * view in depth, though not those beyond the sides.
 */
#include "ui/hud/plates/label_projection.hpp"

#include <cmath>

namespace velmora::client {

glm::vec3 label_anchor(EntityIdKind kind, const glm::vec3& target) {
    const float lift = kind == EntityIdKind::House ? 3.4f : 2.0f;
    return target + glm::vec3(0.0f, lift, 0.0f);
}

LabelProjection::LabelProjection(const Camera3d& camera, const GlobalTransform& at, const glm::vec2& viewport)
    : viewport_(viewport) {
    // Checked before the aspect ratio is computed, which divides by the height.
    usable_ = viewport.x > 0.0f && viewport.y > 0.0f && std::isfinite(viewport.x) &&
              std::isfinite(viewport.y) && camera.near > 0.0f && camera.far > camera.near &&
              camera.fov_y > 0.0f && camera.fov_y < 3.14f;
    if (usable_) {
        clip_from_world_ = camera.projection(viewport.x / viewport.y) * glm::inverse(at.matrix);
    }
}

std::optional<glm::vec2> LabelProjection::place(const glm::vec3& world) const {
    if (!usable_) {
        return std::nullopt;
    }
    const glm::vec4 clip = clip_from_world_ * glm::vec4(world, 1.0f);
    // Written as a negation so that a NaN is rejected too.
    if (!(clip.w > 0.0f)) {
        return std::nullopt; // behind the camera
    }
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // Vulkan depth runs 0 at the near plane to 1 at the far plane.
    if (!(ndc.z >= 0.0f && ndc.z <= 1.0f) || !std::isfinite(ndc.x) || !std::isfinite(ndc.y)) {
        return std::nullopt;
    }
    // On an 800 by 600 viewport, (0, 0) lands at (400, 300) and (-1, -1) at the top left corner.
    return glm::vec2((ndc.x + 1.0f) * 0.5f * viewport_.x, (ndc.y + 1.0f) * 0.5f * viewport_.y);
}

} // namespace velmora::client
