/*
 * Registers the scene work with the app. Scenes are spawned in First, and in Last the animation
 * writes local transforms, which the transform pass turns into world matrices before visibility is
 * worked out. Swapping the first two would leave the matrices one frame behind the poses.
 */
#include <velmora/asset/assets.hpp>
#include <velmora/scene/animation.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/scene/propagate.hpp>
#include <velmora/scene/scene_plugin.hpp>

namespace velmora {
namespace {

void scene_spawn_system(World& world) {
    spawn_scene_roots(world);
}

void animation_system(World& world) {
    const Time* time = world.resource<Time>();
    // Without a Time resource the step is 0: poses are still written, but clocks stand still.
    advance_animations(world, time ? static_cast<float>(time->delta_seconds) : 0.0f);
}

void transform_propagate_system(World& world) {
    propagate_transforms(world);
}
void visibility_propagate_system(World& world) {
    propagate_visibility(world);
}

} // namespace

void ScenePlugin::build(App& app) const {
    app.init_resource<Assets<AnimationGraph>>();
    app.add_systems(First, system("scene_spawn_system", scene_spawn_system).after("asset_update_system"));
    app.add_systems(
        Last, system("animation_system", animation_system),
        system("transform_propagate_system", transform_propagate_system).after("animation_system"),
        system("visibility_propagate_system", visibility_propagate_system)
            .after("transform_propagate_system"));
}

} // namespace velmora
