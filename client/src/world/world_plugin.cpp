/*
 * Registers the world with the app: the frame sets, the resources, the asset load at start-up, the
 * systems run on entering and leaving the Game state, and the per-frame systems. The per-frame
 * part is a function of its own, so it can be called without the rest of the plugin.
 */
#include "world/world_plugin.hpp"

#include "state/frame_sets.hpp"
#include "state/state.hpp"
#include "world/animation/animation_systems.hpp"
#include "world/assets/init_world_assets.hpp"
#include "world/camera/camera_systems.hpp"
#include "world/camera_zoom.hpp"
#include "world/campfire/campfire_plugin.hpp"
#include "world/chest.hpp"
#include "world/entities/entity_systems.hpp"
#include "world/game_setup.hpp"
#include "world/input/input_systems.hpp"
#include "world/placement/placement_systems.hpp"
#include "world/target_ring/target_ring_plugin.hpp"
#include "world/terrain/prop_systems.hpp"
#include "world/toon/toon_plugin.hpp"
#include "world/weapon/gear_systems.hpp"

namespace velmora::client {

void WorldPlugin::build(App& app) const {
    configure_frame_sets(app);
    app.add_plugins(CampfirePlugin{});
    app.init_resource<CameraZoom>().init_resource<SelectedHouse>().init_resource<AmbientBeforeGame>();
    app.add_systems(Startup, VELMORA_SYSTEM(init_world_assets));
    // These run again on each entry into the Game state, while the assets are requested once at
    // start-up.
    app.add_systems(OnEnter(AppState::Game), VELMORA_SYSTEM(setup_game), VELMORA_SYSTEM(spawn_chest));
    app.add_systems(OnExit(AppState::Game), VELMORA_SYSTEM(teardown_game));
    add_world_systems(app);
    app.add_plugins(TargetRingPlugin{});
    app.add_plugins(ToonPlugin{});
}

void add_world_systems(App& app) {
    // These calls follow the fixed frame order, so a new module's call belongs at its place in
    // that order, not simply at the end.
    add_entity_systems(app);
    add_prop_systems(app);
    add_camera_systems(app);
    add_world_input_systems(app);
    add_placement_systems(app);
    add_animation_systems(app);
    add_gear_systems(app);
}

} // namespace velmora::client
