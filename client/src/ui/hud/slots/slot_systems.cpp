/*
 * Registers the slot systems for Update, after setting up the frame sets and the `PointerInput`
 * resource.
 */
#include "ui/hud/slots/slot_systems.hpp"

#include "state/frame_sets.hpp"
#include "state/state.hpp"
#include "ui/hud/slots/held_drop.hpp"
#include "ui/hud/slots/held_visual.hpp"
#include "ui/hud/slots/item_use.hpp"
#include "ui/hud/slots/slot_clicks.hpp"
#include "ui/hud/slots/tooltips.hpp"

namespace velmora::client {

void add_slot_systems(App& app) {
    configure_frame_sets(app);
    // The drop names its predecessor by string, so a rename of slot_click_system must be matched
    // in that `after`. This call sets no other order among the systems.
    app.init_resource<ui::PointerInput>().add_systems(
        Update, VELMORA_SYSTEM(slot_click_system),
        system("held_drop_system", held_drop_system).after("slot_click_system"),
        VELMORA_SYSTEM(mouse_click_system), VELMORA_SYSTEM(vendor_tab_system), VELMORA_SYSTEM(tooltip_system),
        VELMORA_SYSTEM(held_item_follow), VELMORA_SYSTEM(held_item_visual), in_state(AppState::Game),
        in_set(FrameSet::Hud));
}

} // namespace velmora::client
