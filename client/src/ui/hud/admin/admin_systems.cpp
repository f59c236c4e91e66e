/*
 * Registers the window, button and label systems in a single call, under one shared condition:
 * Game state, within the HUD's frame set.
 */
#include "ui/hud/admin/admin_systems.hpp"

#include "state/frame_sets.hpp"
#include "state/state.hpp"
#include "ui/hud/admin/admin_buttons.hpp"
#include "ui/hud/admin/admin_window.hpp"

namespace velmora::client {

void add_admin_systems(App& app) {
    app.add_systems(Update, VELMORA_SYSTEM(admin_window_system), VELMORA_SYSTEM(admin_button_system),
                    VELMORA_SYSTEM(grip_labels_system), in_state(AppState::Game), in_set(FrameSet::Hud));
}

} // namespace velmora::client
