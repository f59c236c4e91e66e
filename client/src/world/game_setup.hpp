#pragma once

#include "state/state.hpp"
#include "state/text_focus.hpp"
#include "world/camera_zoom.hpp"
#include "world/game_entity.hpp"
#include "world/input/input_resources.hpp"
#include "world/placement/placing_deed.hpp"
#include "world/terrain/house_paths.hpp"
#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/scene/transform.hpp>

#include <optional>

namespace velmora::client {

// The ambient light that was in place before the Game state replaced it (the one the menu
// previews are lit by), kept so that leaving the state puts it back.
struct AmbientBeforeGame {
    std::optional<AmbientLight> light;
};

// The sun of the world: white daylight of 12000 lux with shadows out to 90 units.
[[nodiscard]] DirectionalLight world_sun();
// The sun's turn: -0.6 rad about y, then -0.9 rad about x; it shines along its local -z.
[[nodiscard]] glm::quat world_sun_rotation();
// The scene-wide ambient light of the world.
[[nodiscard]] AmbientLight world_ambient();

// Enter system of the Game state: spawns the sun, sets the world's ambient light and lays out
// the ground, the sea and the plane under it.
void setup_game(Commands commands, ResMut<Assets<Mesh>> meshes, Res<WorldAssets> assets,
                ResMut<AmbientLight> ambient, ResMut<AmbientBeforeGame> saved);

// Exit system of the Game state: despawns every play-time tree and puts the play-time resources
// back to their start values (among them the last walking direction sent and any
// placement in progress); the menus get their ambient light back.
void teardown_game(Commands commands, Query<Entity, With<GameEntity>> roots, ResMut<CameraZoom> zoom,
                   ResMut<MoveInput> move_input, ResMut<PavedTiles> paved, ResMut<PlacingDeed> placing,
                   ResMut<SelectedHouse> selected_house, ResMut<TextFocus> focus,
                   ResMut<AmbientLight> ambient, ResMut<AmbientBeforeGame> saved);

} // namespace velmora::client
