/*
 * Registers the four entity systems in Update under one game-state condition and one frame set,
 * after configuring the frame sets; outside that state neither mirroring nor falling bodies
 * advance.
 */
#include "world/entities/entity_systems.hpp"

#include "state/frame_sets.hpp"
#include "state/state.hpp"
#include "world/entities/corpse_systems.hpp"
#include "world/entities/smoothing.hpp"
#include "world/entities/sync_entities.hpp"

namespace velmora::client {

void add_entity_systems(App& app) {
    configure_frame_sets(app);
    app.add_systems(Update, VELMORA_SYSTEM(sync_entities), VELMORA_SYSTEM(lerp_to_target),
                    VELMORA_SYSTEM(corpse_tumble_system), VELMORA_SYSTEM(corpse_ground_system),
                    in_state(AppState::Game), in_set(FrameSet::World));
}

} // namespace velmora::client
