#pragma once
// House placement: the ghost under the cursor while a deed is being used, and the request to build.
#include "net/net.hpp"
#include "state/input_claims.hpp"
#include "state/state.hpp"
#include "world/camera/game_camera.hpp"
#include "world/entity_id.hpp"
#include "world/input/input_resources.hpp"
#include "world/mirror_components.hpp"
#include "world/placement/placing_deed.hpp"
#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/platform/input.hpp>
#include <velmora/platform/window.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/scene/transform.hpp>
#include <velmora/ui/pointer_input.hpp>

namespace velmora::client {

// While placing: Escape or a right press cancels (not in the frame the placement started), R turns
// the building (the two keys only while no text field has the keyboard), the ghost follows the
// cursor snapped to the tiles and shows whether the spot is allowed, and a left press sends
// `PlaceHouse` for the spot where it was made (allowed or not: the server decides) and ends the
// placement. Presses that the HUD took before it (on windows and buttons) are left alone.
void placement_system(ResMut<ui::PointerInput> pointer, Res<ButtonInput<KeyCode>> keys, Res<Window> window,
                      Query<const Camera3d&, const GlobalTransform&, With<GameCamera>> cameras,
                      Query<const EntityId&, const RenderTarget&> pickables, Res<Session> session,
                      Res<WorldState> world_state, Opt<Res<WorldAssets>> assets,
                      Res<KeyboardCaptured> keyboard, ResMut<PlacingDeed> placing,
                      Query<Mut<Transform>, const Children*, With<HouseGhost>> ghosts,
                      Query<Mut<MeshMaterial3d>> materials, Commands commands, ResMut<Assets<Mesh>> meshes,
                      ResMut<NetClient> net);

} // namespace velmora::client
