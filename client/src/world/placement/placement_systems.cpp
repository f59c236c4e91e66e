/*
 * Hooks house placement into the app's Update schedule: the frame sets are configured first, then
 * the resources are initialised and the system is added to the HUD set, behind its input step.
 */
#include "world/placement/placement_systems.hpp"

#include "state/frame_sets.hpp"
#include "state/input_claims.hpp"
#include "state/state.hpp"
#include "world/placement/placement_system.hpp"
#include "world/placement/placing_deed.hpp"

namespace velmora::client {

void add_placement_systems(App& app) {
    configure_frame_sets(app);
    app.init_resource<PlacingDeed>()
        .init_resource<ui::PointerInput>()
        .init_resource<Assets<Mesh>>()
        .add_systems(Update, VELMORA_SYSTEM(placement_system), in_state(AppState::Game),
                     in_set(FrameSet::Hud), after(HudStep::Input));
}

} // namespace velmora::client
