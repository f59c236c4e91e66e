/*
 * Schedules the HUD window systems to run in Update during the Game state, within FrameSet::Hud,
 * after configuring the frame sets and creating the pointer resource.
 */
#include "ui/hud/windows/window_systems.hpp"

#include "state/frame_sets.hpp"
#include "state/state.hpp"
#include "ui/hud/windows/ensure_windows.hpp"
#include "ui/hud/windows/window_drag.hpp"

namespace velmora::client {

void add_window_systems(App& app) {
    configure_frame_sets(app);
    app.init_resource<ui::PointerInput>().add_systems(
        Update, VELMORA_SYSTEM(ensure_windows), VELMORA_SYSTEM(window_drag_system),
        VELMORA_SYSTEM(keep_windows_on_screen), VELMORA_SYSTEM(window_close_system), in_state(AppState::Game),
        in_set(FrameSet::Hud));
}

} // namespace velmora::client
