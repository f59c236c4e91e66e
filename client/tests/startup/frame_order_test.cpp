// The order in which the real application runs its systems, built by the same assembly as the
// executable, headless and strict.
#include "options/options.hpp"
#include "startup/app_setup.hpp"
#include "startup/startup.hpp"
#include "state/state.hpp"
#include "ui/screens/screens_plugin.hpp"

#include <velmora/app/app.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velmora::client {
namespace {

using Names = std::vector<std::string>;

// Fills an App that the caller owns and runs no frame, so a test can read the schedules at once or
// add resources before the first update. Default options and a fixed asset folder keep the command
// line and the asset folder search out of the result.
void assemble_headless(App& app) {
    // Set before the assembly, so that strict mode is already on while the systems and resources
    // are being added.
    app.set_strict(true);
    ClientSetup setup;
    setup.window = window_settings(build_id(), Options{});
    setup.asset_dir = VELMORA_TEST_ASSET_DIR;
    setup.headless = true;
    assemble_client(app, std::move(setup));
}

// Index of the first entry with this name, or -1 when there is none. In {"a", "b"}, "b" gives 1
// and "c" gives -1. Since -1 is lower than every real index, a missing name would look like one
// that runs very early, which is why the dispatcher test asserts at least 0 before it compares.
std::ptrdiff_t position(const Names& order, const std::string& name) {
    const auto it = std::find(order.begin(), order.end(), name);
    return it == order.end() ? -1 : it - order.begin();
}

// Compares both schedules with complete lists, without running a frame. The vectors must match
// entry by entry, so a system that is added, removed, renamed or moved fails the test, and a
// wanted change has to be made at the same place in the list here.
TEST(FrameOrder, TheRealSetUpRunsUpdateAndLastInTheirFixedOrder) {
    App app;
    assemble_headless(app);
    // The list is flat; the group comments inside it play no part in the comparison. A name that
    // appears twice, such as pw_change_system or animate_walks, stands for two registrations, and
    // both entries have to stay in their own places. Counting from 0, net_poll_system is at 5,
    // update_join_server at 6 and dispatch_net at 7, with the first screen system right behind at
    // 8.
    EXPECT_EQ(app.schedule_order(schedule_key(Update)), (Names{
                                                            // the window shell
                                                            "exit_on_close",
                                                            // input and UI interaction
                                                            "text_field_system",
                                                            "button_hover_system",
                                                            "ui_hover_system",
                                                            "claim_hud_press",
                                                            // network
                                                            "net_poll_system",
                                                            "update_join_server",
                                                            "dispatch_net",
                                                            // screens
                                                            "update_notice",
                                                            "update_intro",
                                                            "update_accounts",
                                                            "update_login",
                                                            "update_remember_dot",
                                                            "update_create_button",
                                                            "update_characters",
                                                            "scroll_character_list",
                                                            "ensure_char_stage",
                                                            "update_char_preview",
                                                            "ensure_info_stage",
                                                            "update_info",
                                                            "update_create_character",
                                                            "update_settings",
                                                            "update_settings_labels",
                                                            "info_model_view",
                                                            "info_model_buttons",
                                                            "note_failed_models",
                                                            "info_model_labels",
                                                            // the character screen's password panel
                                                            "ensure_pw_change",
                                                            "pw_change_system",
                                                            // world
                                                            "animate_campfire",
                                                            "sync_entities",
                                                            "lerp_to_target",
                                                            "corpse_tumble_system",
                                                            "corpse_ground_system",
                                                            "rebake_house_paths",
                                                            "merge_props",
                                                            "camera_zoom",
                                                            "camera_follow",
                                                            "pick_system",
                                                            "movement_input",
                                                            "trigger_attack_anims",
                                                            "animate_walks",
                                                            "animate_walks", // the character screen's preview
                                                            "worn_prune_system", // in the game
                                                            "weapon_attach_system",
                                                            "worn_prune_system", // on the character screen
                                                            "weapon_attach_system",
                                                            "update_target_ring",
                                                            "toonify",
                                                            // HUD
                                                            "chat_input_system",
                                                            "game_field_capture",
                                                            "hud_input_system",
                                                            "placement_system",
                                                            "actionbar_icon_system",
                                                            "gather_bar_system",
                                                            "actionbar_click_system",
                                                            "ensure_pause_menu",
                                                            "pause_menu_system",
                                                            "ensure_pw_change",
                                                            "pw_change_system",
                                                            "admin_visibility_system",
                                                            // slot presses before the drop of a release
                                                            "slot_click_system",
                                                            "held_drop_system",
                                                            "mouse_click_system",
                                                            "vendor_tab_system",
                                                            "tooltip_system",
                                                            "held_item_follow",
                                                            "held_item_visual",
                                                            "ensure_windows",
                                                            "window_drag_system",
                                                            "keep_windows_on_screen",
                                                            "window_close_system",
                                                            "update_chat_log",
                                                            "chat_scroll_system",
                                                            "chat_scrollbar_system",
                                                            "ensure_house_panel",
                                                            "house_panel_system",
                                                            "ensure_demolish_confirm",
                                                            "demolish_confirm_system",
                                                            "paperdoll_stage_system",
                                                            "paperdoll_equip_system",
                                                            "paperdoll_image_system",
                                                            "paperdoll_drag_system",
                                                            "update_player_plate",
                                                            "update_target_plate",
                                                            "fps_overlay",
                                                            "update_world_labels",
                                                            "admin_window_system",
                                                            "admin_button_system",
                                                            "grip_labels_system",
                                                            "tuning_window_system",
                                                            "tuning_button_system",
                                                            "worn_labels_system",
                                                            "held_labels_system",
                                                            "apply_icon_paths",
                                                            // effects
                                                            "spawn_fx",
                                                            "update_fx",
                                                            // developer tools
                                                            "auto_login_system",
                                                            "profile_dump",
                                                            "quit_after_system",
                                                            "screenshot_system",
                                                        }));
    // Last is a schedule of its own, so its order is checked apart from Update. The limiter closes
    // the list: placed after render_frame, its sleep comes when the frame's other work is done,
    // and the time spent on rendering counts against the frame's budget.
    EXPECT_EQ(app.schedule_order(schedule_key(Last)), (Names{
                                                          "apply_window_settings",
                                                          "animation_system",
                                                          "transform_propagate_system",
                                                          "visibility_propagate_system",
                                                          "ui_layout_system",
                                                          "ui_extract_system",
                                                          "render_frame",
                                                          "frame_limiter",
                                                      }));
}

// Every screen reads the messages of its own frame: its systems run after the dispatcher. Only
// the widget kit's input systems and the join screen's connect check come earlier, on purpose.
TEST(FrameOrder, EveryScreenSystemRunsAfterTheDispatcher) {
    // Two apps take part: the full one supplies the positions, and one with just the screens
    // plugin supplies the names to check. A system newly registered by that plugin is therefore
    // covered without an edit here.
    App real;
    assemble_headless(real);
    // The order is read once and kept, because every comparison below has to use indexes from this
    // one list; positions in the smaller app would mean nothing against dispatch.
    const Names order = real.schedule_order(schedule_key(Update));
    const std::ptrdiff_t dispatch = position(order, "dispatch_net");
    // Stops the test if the dispatcher is missing. With dispatch at -1, every system found would
    // count as running after it, and the loop would prove nothing.
    ASSERT_GE(dispatch, 0);

    // This app never runs a frame. It is needed just for the names in its Update schedule, so the
    // resources that other plugins would bring do not matter to it.
    App screens_only;
    screens_only.set_strict(true);
    screens_only.add_plugins(ScreensPlugin{});
    // The exceptions are held to their place as well: the loop expects each of them before the
    // dispatcher, so moving one behind it fails the test until the name is taken off this list. In
    // the full order they stand at 1, 2 and 6, and the dispatcher at 7.
    const Names early{"text_field_system", "button_hover_system", "update_join_server"};
    for (const std::string& name : screens_only.schedule_order(schedule_key(Update))) {
        SCOPED_TRACE(name);
        // For a name registered twice this is the earlier entry. That is enough for the check on
        // ordinary systems: if the earlier one comes after the dispatcher, so does the later one.
        const std::ptrdiff_t at = position(order, name);
        // Must come before the comparisons, since -1 would pass as "before the dispatcher" for an
        // early system. It also catches a screen system that the full set-up does not register.
        ASSERT_GE(at, 0) << "registered by the real set-up";
        if (std::find(early.begin(), early.end(), name) == early.end()) {
            EXPECT_GT(at, dispatch);
        } else {
            EXPECT_LT(at, dispatch);
        }
    }
    // Puts the connect check between polling and dispatching: it runs ahead of the dispatcher, yet
    // still after this frame's poll. In the list above that is 5, then 6, then 7.
    EXPECT_LT(position(order, "net_poll_system"), position(order, "update_join_server"));
}

// Walking through every menu screen runs each screen's systems at least once: in a strict app a
// system whose resource the set-up forgot would stop the test.
TEST(FrameOrder, EveryMenuScreenRunsWithAllItsResourcesInPlace) {
    // Each step asks for a state, runs two frames and then checks that the app is still in that
    // state. The app is kept for the whole walk, so each screen is entered with whatever the one
    // before it left behind.
    App app;
    assemble_headless(app);
    // Gives every update the same step of 1/60 s, so timers inside the systems do not depend on
    // how fast the test machine runs. It goes in before the first update, so that frame uses it
    // too.
    app.insert_resource(ManualTimeStep{1.0 / 60.0});
    // Has to follow the assembly, because the pointer is used unchecked and the Session must
    // already exist.
    app.world().resource_mut<Session>()->is_admin = true; // or the accounts screen sends us back
    // Runs one frame in the starting state, so that the first request below reaches an app that is
    // already running.
    app.update();
    // Game is left out here; the next test enters it.
    for (const AppState state :
         {AppState::JoinServer, AppState::Login, AppState::Characters, AppState::CreateCharacter,
          AppState::Settings, AppState::Accounts, AppState::Info, AppState::Intro}) {
        SCOPED_TRACE(static_cast<int>(state));
        // This only files a request in NextState. The current state, read from State below,
        // changes during an update and not at this call.
        app.world().resource_mut<NextState<AppState>>()->set(state);
        // Two frames give the change time to take effect and the new screen's systems a frame to
        // run in, wherever within a frame the change is applied.
        app.update();
        app.update();
        // Catches a screen that moves on by itself within the two frames, as the accounts screen
        // does for a session without admin rights. A mismatch is recorded and the walk goes on to
        // the next state.
        EXPECT_EQ(app.world().resource<State<AppState>>()->get(), state);
    }
}

// Play, a trip to the settings and back: in a strict app a HUD or world system whose resource the
// set-up forgot would stop the test.
TEST(FrameOrder, PlayRunsWithAllItsResourcesInPlaceAcrossASettingsTrip) {
    // Uses the same request, two frames and check as the menu walk, but leaves the session as the
    // set-up made it. The test supplies no server data of its own, so the game's systems have to
    // cope with running before any has been put in place by hand.
    App app;
    assemble_headless(app);
    app.insert_resource(ManualTimeStep{1.0 / 60.0});
    app.update();
    // Game stands on both sides of Settings on purpose: the second entry happens in an app that
    // has already entered and left the game once, which a single visit would not exercise.
    for (const AppState state : {AppState::Game, AppState::Settings, AppState::Game}) {
        SCOPED_TRACE(static_cast<int>(state));
        app.world().resource_mut<NextState<AppState>>()->set(state);
        app.update();
        app.update();
        // Also shows that the game state holds for two frames and does not fall back to another
        // screen.
        EXPECT_EQ(app.world().resource<State<AppState>>()->get(), state);
    }
}

} // namespace
} // namespace velmora::client
