/*
 * Runs the world camera through two shared resources: the wheel system folds input into the zoom,
 * and the follow system reads zoom and offset to place the camera around the player. The camera
 * must have been spawned before following has any effect. Registration puts both per-frame systems
 * in the same state and frame set.
 */
#include "world/camera/camera_systems.hpp"

#include "state/frame_sets.hpp"
#include "state/state.hpp"
#include "world/camera/camera_pose.hpp"
#include "world/camera/wheel_zoom.hpp"

#include <velmora/render/scene3d/camera.hpp>

namespace velmora::client {

void setup_camera(Commands commands) {
    const Transform pose = start_camera_transform();
    // The global transform is filled from the same pose, so it is already right before anything
    // derives it from the local one.
    commands.spawn(GameCamera{}, Camera3d{}, pose, GlobalTransform{pose.matrix()});
}

void camera_zoom(MessageReader<MouseWheel> wheel, ResMut<CameraZoom> zoom) {
    const auto messages = wheel.read();
    if (messages.empty()) {
        return;
    }
    // The messages are folded into a local copy and stored once, after the early return, so quiet
    // frames never touch the resource mutably.
    float value = zoom.get().value;
    for (const MouseWheel& message : messages) {
        value = zoom_after_wheel(value, message);
    }
    zoom->value = value;
}

// Without<GameCamera> keeps this read of Transform disjoint from the camera query, which writes
// the same component.
void camera_follow(Query<const Transform&, With<LocalPlayer>, Without<GameCamera>> players,
                   Query<Mut<Transform>, With<GameCamera>> cameras, Res<CameraZoom> zoom,
                   Res<CameraOffset> offset) {
    auto camera = cameras.single();
    if (!camera) {
        return;
    }
    const auto player = players.single();
    const glm::vec3 focus = player ? std::get<0>(*player).translation : kFallbackFocus;
    const Mut<Transform>& transform = std::get<0>(*camera);
    // Writes only when the pose differs, so a camera at rest is not marked as changed.
    transform.set_if_neq(follow_camera_transform(transform.get(), focus, offset->value, zoom->value));
}

void add_camera_systems(App& app) {
    configure_frame_sets(app);
    app.init_resource<CameraZoom>()
        .init_resource<CameraOffset>()
        .add_systems(Startup, VELMORA_SYSTEM(setup_camera))
        .add_systems(Update, VELMORA_SYSTEM(camera_zoom), VELMORA_SYSTEM(camera_follow),
                     in_state(AppState::Game), in_set(FrameSet::World));
}

} // namespace velmora::client
