#include "effects/effects_plugin.hpp"

#include "effects/fx_systems.hpp"
#include "effects/swing_arc.hpp"
#include "state/frame_sets.hpp"
#include "state/state.hpp"

namespace velmora::client {

void EffectsPlugin::build(App& app) const {
    configure_frame_sets(app);
    // The stores the 3D renderer also keeps; whichever plugin comes first makes them.
    app.add_message<FxEvent>().init_resource<Assets<Mesh>>().init_resource<Assets<StandardMaterial>>();
    app.add_systems(Startup, VELMORA_SYSTEM(init_effects));
    // Spawning first: a new effect is posed and placed in the frame it appears.
    app.add_systems(Update, VELMORA_SYSTEM(spawn_fx), VELMORA_SYSTEM(update_fx), in_state(AppState::Game),
                    in_set(FrameSet::Effects));
}

} // namespace velmora::client
