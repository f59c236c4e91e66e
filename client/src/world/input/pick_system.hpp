#pragma once
// World picking: what a mouse click on the world hits, and the target or building it selects.
#include "net/net.hpp"
#include "state/input_claims.hpp"
#include "state/state.hpp"
#include "world/camera/game_camera.hpp"
#include "world/entity_id.hpp"
#include "world/input/input_resources.hpp"
#include "world/mirror_components.hpp"
#include "world/placement/placing_deed.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/window.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/scene/transform.hpp>
#include <velmora/ui/pointer_input.hpp>

namespace velmora::client {

// Clears `PickResult`, then takes a left or right press that no consumer before it took (the HUD
// takes those on its nodes) unless a house is being placed: picks the entity or resource node that
// shows nearest to the press's place (within the pick radius) through the `GameCamera`. A miss
// clears the selected house; a house becomes the selected house; a character, monster, NPC, node
// or corpse becomes the current target and is sent with `SetTarget` (attacking only on a right
// click on a monster).
void pick_system(ResMut<ui::PointerInput> pointer, Res<Window> window,
                 Query<const Camera3d&, const GlobalTransform&, With<GameCamera>> cameras,
                 Query<const EntityId&, const RenderTarget&> pickables, Res<Session> session,
                 Res<DepletedNodes> depleted, Res<WorldState> world_state, Res<PlacingDeed> placing,
                 ResMut<PickResult> result, ResMut<CurrentTarget> target, ResMut<SelectedHouse> selected,
                 ResMut<NetClient> net);

} // namespace velmora::client
