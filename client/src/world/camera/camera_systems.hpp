#pragma once
// The world camera's systems: created once at start-up, zoomed by the wheel and following the own
// character while the Game state lasts.
#include "world/camera/game_camera.hpp"
#include "world/camera_offset.hpp"
#include "world/camera_zoom.hpp"
#include "world/mirror_components.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/input.hpp>
#include <velmora/scene/transform.hpp>

namespace velmora::client {

// Start-up: spawns the one `GameCamera` at its start pose.
void setup_camera(Commands commands);

// Applies every unread wheel message to `CameraZoom`, in arrival order; the zoom counts as changed
// only in frames with wheel messages. The HUD under the pointer does not matter.
void camera_zoom(MessageReader<MouseWheel> wheel, ResMut<CameraZoom> zoom);

// Puts the camera at the camera offset x zoom from the own character (or from the fallback focus
// while there is not exactly one), looking at it. Does nothing unless exactly one camera exists.
void camera_follow(Query<const Transform&, With<LocalPlayer>, Without<GameCamera>> players,
                   Query<Mut<Transform>, With<GameCamera>> cameras, Res<CameraZoom> zoom,
                   Res<CameraOffset> offset);

// Registers `setup_camera` at start-up and `camera_zoom` and `camera_follow` in `FrameSet::World`
// while the Game state lasts; creates `CameraZoom` and `CameraOffset` unless they exist.
void add_camera_systems(App& app);

} // namespace velmora::client
