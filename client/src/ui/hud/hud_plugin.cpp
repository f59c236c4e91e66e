/*
 * Assembles the HUD: it sets up the frame sets and resources, ties the fixed node tree to entering
 * and leaving the Game state, and registers the systems that run in between. The feature modules
 * add their own systems through the add_ functions. Data passes between them through the shared
 * resources, not through calls made here.
 */
#include "ui/hud/hud_plugin.hpp"

#include "state/chat_log.hpp"
#include "state/state.hpp"
#include "ui/hud/actionbar/actionbar.hpp"
#include "ui/hud/actionbar/gather_bar.hpp"
#include "ui/hud/admin/admin_state.hpp"
#include "ui/hud/admin/admin_systems.hpp"
#include "ui/hud/chat/chat_scroll.hpp"
#include "ui/hud/chat/chat_systems.hpp"
#include "ui/hud/doll/paperdoll_systems.hpp"
#include "ui/hud/field_capture.hpp"
#include "ui/hud/house/house_panel.hpp"
#include "ui/hud/hud_input.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/icon_paths.hpp"
#include "ui/hud/pause.hpp"
#include "ui/hud/plates/fps_counter.hpp"
#include "ui/hud/plates/plates_systems.hpp"
#include "ui/hud/plates/world_labels.hpp"
#include "ui/hud/setup/setup_hud.hpp"
#include "ui/hud/slots/held_item.hpp"
#include "ui/hud/slots/slot_systems.hpp"
#include "ui/hud/tuning/tune_state.hpp"
#include "ui/hud/tuning/tuning_systems.hpp"
#include "ui/hud/ui_hover.hpp"
#include "ui/hud/windows/window_place.hpp"
#include "ui/hud/windows/window_systems.hpp"
#include "world/input/input_resources.hpp"
#include "world/placement/placing_deed.hpp"

namespace velmora::client {

namespace {

// Creates the resources when the plugin is built, not on each entry to Game, so this function does
// not reset values left over from an earlier stay in that state.
void add_hud_resources(App& app) {
    app.init_resource<HeldItem>()
        .init_resource<VendorUi>()
        .init_resource<UiHovered>()
        .init_resource<ChatLog>()
        .init_resource<ChatExtras>()
        .init_resource<Dragging>()
        .init_resource<WindowPositions>()
        .init_resource<ChatPinned>()
        .init_resource<VendorShop>()
        .init_resource<CorpseLootState>()
        .init_resource<HouseChestState>()
        .init_resource<HudFlags>()
        .init_resource<SelectedHouse>()
        .init_resource<IconCache>()
        .init_resource<FpsMode>()
        .init_resource<WorldLabels>()
        .init_resource<AdminState>()
        .init_resource<TuneState>()
        // Kept by the world's input; the HUD reads and writes them too.
        .init_resource<KeyboardCaptured>()
        .init_resource<PickResult>()
        .init_resource<PlacingDeed>();
}

} // namespace

void HudPlugin::build(App& app) const {
    // Comes first because the registrations below place systems in FrameSet::Hud and its steps.
    configure_frame_sets(app);
    add_ui_hover_system(app);
    add_hud_resources(app);
    // The tree exists only between these two transitions, which is why the HUD's Update systems
    // registered here are limited to the same state.
    app.add_systems(OnEnter(AppState::Game), VELMORA_SYSTEM(setup_hud))
        .add_systems(OnExit(AppState::Game), VELMORA_SYSTEM(teardown_hud));

    // The HudStep sets, not the position in this list, are what can order these two.
    // hud_input_system reads KeyboardCaptured and needs it settled for the frame, or a key meant
    // for a text field would also act as a shortcut.
    app.add_systems(Update, system("game_field_capture", game_field_capture).in_set(HudStep::Focus),
                    system("hud_input_system", hud_input_system).in_set(HudStep::Input),
                    in_state(AppState::Game), in_set(FrameSet::Hud));
    // These carry no HudStep, so this call states no order for them relative to the focus and
    // input steps.
    app.add_systems(Update, VELMORA_SYSTEM(actionbar_icon_system), VELMORA_SYSTEM(gather_bar_system),
                    VELMORA_SYSTEM(actionbar_click_system), VELMORA_SYSTEM(ensure_pause_menu),
                    VELMORA_SYSTEM(pause_menu_system), VELMORA_SYSTEM(ensure_pw_change),
                    VELMORA_SYSTEM(pw_change_system), VELMORA_SYSTEM(admin_visibility_system),
                    in_state(AppState::Game), in_set(FrameSet::Hud));
    add_slot_systems(app);
    add_window_systems(app);
    add_chat_systems(app);
    // Calls configure_frame_sets and initialises HudFlags and SelectedHouse a second time, so
    // those calls have to remain repeatable.
    add_house_panel_systems(app);
    add_paperdoll_systems(app);
    add_plates_systems(app);
    add_admin_systems(app);
    add_tuning_systems(app);
    add_pw_change_on_characters(app);
    // Last of the HUD, so that icon nodes spawned this frame (a rebuilt window body, a newly held
    // stack) show the pictures the cache already holds in the frame that draws them.
    app.add_systems(Update, VELMORA_SYSTEM(apply_icon_paths), in_state(AppState::Game),
                    in_set(FrameSet::Hud));
}

} // namespace velmora::client
