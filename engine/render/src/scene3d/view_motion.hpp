#pragma once
// Whether the set of active cameras, their settings or poses, or the presence of anything to draw
// changed since the last frame; what the cameras see is compared by the scene renderer.

#include <velmora/ecs/world.hpp>
#include <velmora/render/scene3d/camera.hpp>

#include <glm/glm.hpp>

#include <vector>

namespace velmora::render::scene3d {

class ViewMotion {
  public:
    // True in the one call after the active cameras, their settings or poses, or the presence of
    // drawables changed, so that their new picture is drawn once. Call once per frame.
    [[nodiscard]] bool animating(const World& world);

  private:
    struct CameraLook {
        Entity entity;
        Camera3d camera;
        glm::mat4 at{1.0f};
        bool placed = false; // has a GlobalTransform
    };
    [[nodiscard]] static bool same(const CameraLook& a, const CameraLook& b);

    std::vector<CameraLook> last_;
    std::vector<CameraLook> now_;
    bool had_drawables_ = false;
};

} // namespace velmora::render::scene3d
