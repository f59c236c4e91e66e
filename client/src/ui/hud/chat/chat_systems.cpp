/*
 * Registers the chat systems for the Game state once the frame sets are configured. Input gets a
 * step of its own, `HudStep::Chat`; the other three are added together, with the scrollbar last
 * because it depends on the wheel's result.
 */
#include "ui/hud/chat/chat_systems.hpp"

#include "state/frame_sets.hpp"
#include "state/state.hpp"
#include "ui/hud/chat/chat_input.hpp"
#include "ui/hud/chat/chat_log_view.hpp"
#include "ui/hud/chat/chat_scroll.hpp"

namespace velmora::client {

void add_chat_systems(App& app) {
    configure_frame_sets(app);
    app.add_systems(Update, system("chat_input_system", chat_input_system).in_set(HudStep::Chat),
                    in_state(AppState::Game), in_set(FrameSet::Hud));
    // The scrollbar reads the offset the wheel left this frame.
    app.add_systems(Update, VELMORA_SYSTEM(update_chat_log), VELMORA_SYSTEM(chat_scroll_system),
                    VELMORA_SYSTEM(chat_scrollbar_system), in_state(AppState::Game), in_set(FrameSet::Hud));
}

} // namespace velmora::client
