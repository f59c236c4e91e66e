#include "world/target_ring/target_ring_plugin.hpp"

#include "state/frame_sets.hpp"
#include "state/state.hpp"
#include "world/target_ring/target_ring.hpp"

namespace velmora::client {

void TargetRingPlugin::build(App& app) const {
    configure_frame_sets(app);
    // The stores the ring is made in, should the renderer's plugin come later.
    app.init_resource<Assets<Mesh>>().init_resource<Assets<StandardMaterial>>();
    app.add_systems(OnEnter(AppState::Game), VELMORA_SYSTEM(spawn_target_ring));
    app.add_systems(Update, VELMORA_SYSTEM(update_target_ring), in_state(AppState::Game),
                    in_set(FrameSet::World));
}

} // namespace velmora::client
