#pragma once
// Where a world label goes on screen: its anchor above the figure, projected through the camera.
#include "world/entity_id.hpp"

#include <velmora/render/scene3d/camera.hpp>
#include <velmora/scene/transform.hpp>

#include <glm/glm.hpp>

#include <optional>

namespace velmora::client {

// A label's left edge sits this far left of the projected anchor, so a label of about twice the
// width is centred over its figure.
inline constexpr float kLabelHalfWidth = 40.0f;

// The point a label hangs from: `target` raised by 3.4 units for a house, 2.0 for anything else.
[[nodiscard]] glm::vec3 label_anchor(EntityIdKind kind, const glm::vec3& target);

// One camera's projection for a frame's worth of labels: the matrices are combined once, so that each
// label costs one product. Gives the same places as `world_to_viewport`, and also nothing for points
// outside the camera's depth range.
class LabelProjection {
  public:
    // `viewport` in logical pixels; a viewport without area projects nothing.
    LabelProjection(const Camera3d& camera, const GlobalTransform& at, const glm::vec2& viewport);

    // The viewport position (logical pixels, origin top left) of `world`, or nothing when it lies
    // behind the camera, nearer than its near plane or beyond its far plane, or cannot be projected.
    [[nodiscard]] std::optional<glm::vec2> place(const glm::vec3& world) const;

  private:
    glm::mat4 clip_from_world_{1.0f};
    glm::vec2 viewport_{0.0f};
    bool usable_ = false;
};

} // namespace velmora::client
