/*
 * Registers the Tune window's build, button and label systems for Update. No order among them is
 * set here, so code in them must not rely on one.
 */
#include "ui/hud/tuning/tuning_systems.hpp"

#include "state/frame_sets.hpp"
#include "state/state.hpp"
#include "ui/hud/tuning/tuning_buttons.hpp"
#include "ui/hud/tuning/tuning_window.hpp"

namespace velmora::client {

void add_tuning_systems(App& app) {
    app.add_systems(Update, VELMORA_SYSTEM(tuning_window_system), VELMORA_SYSTEM(tuning_button_system),
                    VELMORA_SYSTEM(worn_labels_system), VELMORA_SYSTEM(held_labels_system),
                    in_state(AppState::Game), in_set(FrameSet::Hud));
}

} // namespace velmora::client
