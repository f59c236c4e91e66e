/*
 * Wires world clicks and walking into the app. Both systems run only in the Game state, but their
 * resources are created at registration and outlast it, which is why leaving the state has to
 * reset values such as `MoveInput` by hand.
 */
#include "world/input/input_systems.hpp"

#include "state/frame_sets.hpp"
#include "state/input_claims.hpp"
#include "state/state.hpp"
#include "world/input/input_resources.hpp"
#include "world/input/movement_input.hpp"
#include "world/input/pick_system.hpp"
#include "world/placement/placing_deed.hpp"

namespace velmora::client {

void add_world_input_systems(App& app) {
    configure_frame_sets(app);
    app.init_resource<MoveInput>()
        .init_resource<KeyboardCaptured>()
        .init_resource<PickResult>()
        .init_resource<PlacingDeed>()
        .init_resource<ui::PointerInput>()
        .init_resource<SelectedHouse>()
        .init_resource<CameraOffset>()
        .add_systems(Update, VELMORA_SYSTEM(pick_system), VELMORA_SYSTEM(movement_input),
                     in_state(AppState::Game), in_set(FrameSet::World));
}

} // namespace velmora::client
