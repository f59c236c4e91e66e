/*
 * Registers the prop resources, one system for entering the Game state and two for its updates;
 * the run condition and the frame set apply to both update systems.
 */
#include "world/terrain/prop_systems.hpp"

#include "state/frame_sets.hpp"
#include "state/state.hpp"
#include "world/terrain/house_paths.hpp"
#include "world/terrain/merge_props.hpp"

namespace velmora::client {

void add_prop_systems(App& app) {
    configure_frame_sets(app);
    app.init_resource<PropBake>()
        .init_resource<PavedTiles>()
        .add_systems(OnEnter(AppState::Game), VELMORA_SYSTEM(begin_prop_bake))
        .add_systems(Update, VELMORA_SYSTEM(rebake_house_paths), VELMORA_SYSTEM(merge_props),
                     in_state(AppState::Game), in_set(FrameSet::World));
}

} // namespace velmora::client
