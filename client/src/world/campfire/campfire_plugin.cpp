#include "world/campfire/campfire_plugin.hpp"

#include "state/frame_sets.hpp"
#include "state/state.hpp"
#include "world/campfire/campfire_systems.hpp"

namespace velmora::client {

void CampfirePlugin::build(App& app) const {
    configure_frame_sets(app);
    // The stores the 3D renderer also keeps; whichever plugin comes first makes them.
    app.init_resource<Assets<Mesh>>()
        .init_resource<Assets<StandardMaterial>>()
        .init_resource<Assets<CustomMaterial>>();
    app.add_systems(OnEnter(AppState::Game), VELMORA_SYSTEM(spawn_campfire));
    app.add_systems(Update, VELMORA_SYSTEM(animate_campfire), in_state(AppState::Game),
                    in_set(FrameSet::World));
}

} // namespace velmora::client
