/*
 * Compares the active cameras and the presence of drawables with what the previous call stored,
 * then stores the new state. Because each call replaces that state, a second call in the same
 * frame would report no change. The first call reports a change if there is an active camera or a
 * drawable.
 */
#include "view_motion.hpp"

#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/scene/transform.hpp>

#include <algorithm>

namespace velmora::render::scene3d {
namespace {

template <class T>
bool any_of_kind(const World& world) {
    const auto* storage = world.find_storage<T>();
    return storage != nullptr && storage->size() > 0;
}

} // namespace

bool ViewMotion::same(const CameraLook& a, const CameraLook& b) {
    return a.entity == b.entity && a.placed == b.placed && a.at == b.at && a.camera.order == b.camera.order &&
           a.camera.target == b.camera.target && a.camera.clear_color == b.camera.clear_color &&
           a.camera.fov_y == b.camera.fov_y && a.camera.near == b.camera.near && a.camera.far == b.camera.far;
}

bool ViewMotion::animating(const World& world) {
    now_.clear();
    if (const auto* cameras = world.find_storage<Camera3d>()) {
        const auto* globals = world.find_storage<GlobalTransform>();
        for (const Entity e : cameras->entities()) {
            const Camera3d& camera = *cameras->get(e);
            if (!camera.active) {
                continue;
            }
            const GlobalTransform* at = globals != nullptr ? globals->get(e) : nullptr;
            // An unplaced camera gets an identity matrix, so the flag is what tells it apart from
            // one placed at the origin.
            now_.push_back({e, camera, at != nullptr ? at->matrix : glm::mat4(1.0f), at != nullptr});
        }
    }
    const bool drawables = any_of_kind<Mesh3d>(world) || any_of_kind<GltfPrimitiveRef>(world);
    // Passing both end iterators makes lists of different lengths unequal. Cameras are compared
    // pairwise in storage order, so a reordering also counts as a change.
    const bool changed = drawables != had_drawables_ ||
                         !std::equal(now_.begin(), now_.end(), last_.begin(), last_.end(), same);
    std::swap(last_, now_);
    had_drawables_ = drawables;
    return changed;
}

} // namespace velmora::render::scene3d
