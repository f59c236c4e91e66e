/*
 * Lights the world and lays its ground when play begins, and undoes both when play ends. Setup
 * saves the ambient light it finds before overwriting it; teardown writes that light back and
 * empties the save, so the next entry saves afresh. Teardown finds entities by `GameEntity` alone,
 * so the root of anything spawned for play has to carry it.
 */
#include "world/game_setup.hpp"

#include "world/terrain/static_terrain.hpp"

#include <velmora/render/scene3d/material.hpp>

namespace velmora::client {

DirectionalLight world_sun() {
    DirectionalLight sun;
    sun.color = glm::vec3(1.0f);
    sun.illuminance = 12000.0f;
    sun.shadows = true;
    sun.shadow_depth_bias = 0.02f;
    sun.shadow_normal_bias = 1.8f;
    // One shadow map, reaching from 0.1 to 90 units in front of the camera.
    sun.shadow_min_distance = 0.1f;
    sun.shadow_max_distance = 90.0f;
    return sun;
}

glm::quat world_sun_rotation() {
    // The right-hand factor turns a vector first: local -z tips down to a height of -sin 0.9,
    // about -0.78, and the turn about y then changes only its compass direction.
    return glm::angleAxis(-0.6f, glm::vec3(0, 1, 0)) * glm::angleAxis(-0.9f, glm::vec3(1, 0, 0));
}

AmbientLight world_ambient() {
    return AmbientLight{glm::vec3(srgb_color(0.85f, 0.85f, 0.9f)), 320.0f};
}

void setup_game(Commands commands, ResMut<Assets<Mesh>> meshes, Res<WorldAssets> assets,
                ResMut<AmbientLight> ambient, ResMut<AmbientBeforeGame> saved) {
    Transform sun_at;
    sun_at.rotation = world_sun_rotation();
    commands.spawn(GameEntity{}, world_sun(), sun_at);

    // Only the first replacement is remembered, should the state ever be entered twice in a row.
    if (!saved->light) {
        saved->light = *ambient;
    }
    *ambient = world_ambient();

    spawn_static_terrain(commands, *meshes, *assets);
}

void teardown_game(Commands commands, Query<Entity, With<GameEntity>> roots, ResMut<CameraZoom> zoom,
                   ResMut<MoveInput> move_input, ResMut<PavedTiles> paved, ResMut<PlacingDeed> placing,
                   ResMut<SelectedHouse> selected_house, ResMut<TextFocus> focus,
                   ResMut<AmbientLight> ambient, ResMut<AmbientBeforeGame> saved) {
    for (const Entity root : roots) {
        commands.entity(root).despawn();
    }
    *zoom = CameraZoom{};
    *move_input = MoveInput{};
    *paved = PavedTiles{};
    *placing = PlacingDeed{};
    selected_house->tile.reset();
    focus->field.reset();
    // With nothing saved, as on a second teardown in a row, the current ambient light stays as it
    // is.
    if (saved->light) {
        *ambient = *saved->light;
        saved->light.reset();
    }
}

} // namespace velmora::client
