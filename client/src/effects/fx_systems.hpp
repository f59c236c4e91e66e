#pragma once

#include "effects/fx_components.hpp"
#include "effects/swing_arc.hpp"
#include "state/fx_event.hpp"
#include "world/camera/game_camera.hpp"

#include <velmora/app/app.hpp>
#include <velmora/app/time.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/platform/window.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/scene/transform.hpp>
#include <velmora/ui/components.hpp>

#include <cstdint>

namespace velmora::client {

// The game camera that numbers are projected through; numbers move only while there is exactly one.
using FxCameras = Query<const Camera3d&, const GlobalTransform&, With<GameCamera>>;

// Turns this frame's effect requests into swings and numbers, newest kept when there are more
// than the caps allow; makes room by removing the oldest live ones.
void spawn_fx(Commands commands, MessageReader<FxEvent> events, Res<SwingMesh> swing_mesh,
              ResMut<Assets<StandardMaterial>> materials, Query<Entity, const SwordSwing&> swings,
              Query<Entity, const FloatingNumber&> numbers, Local<std::uint64_t> next_order);

// Sweeps and fades the swings, raises, places and fades the numbers, and removes finished ones.
// An effect spawned this frame is posed without ageing, so it shows in place from its first frame.
void update_fx(Commands commands, Res<Time> time, ResMut<Assets<StandardMaterial>> materials,
               Query<Entity, SwordSwing&, Transform&, const MeshMaterial3d&> swings,
               Query<Entity, FloatingNumber&, ui::Node&, ui::Text&> numbers, FxCameras cameras,
               Opt<Res<Window>> window);

} // namespace velmora::client
