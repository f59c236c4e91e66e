/*
 * Registers the menu screens with the app, so that the current AppState decides which screen
 * exists and which code runs. Entering a state runs one setup system that builds its widgets;
 * while the state lasts, its update systems run under an in_state condition; leaving it removes
 * the widgets through despawn_menu, with an extra cleanup system for three of the states. The
 * text-field, button-hover and notice systems carry no state condition and so serve every screen.
 * Nothing is built or drawn at this point: build only hands systems to the app, and the frame sets
 * give them their place in the frame.
 */
#include "ui/screens/screens_plugin.hpp"

#include "state/frame_sets.hpp"
#include "ui/screens/accounts.hpp"
#include "ui/screens/char_preview.hpp"
#include "ui/screens/characters.hpp"
#include "ui/screens/create.hpp"
#include "ui/screens/info/info_screen.hpp"
#include "ui/screens/info/info_stage.hpp"
#include "ui/screens/info/info_state.hpp"
#include "ui/screens/info/model_browser.hpp"
#include "ui/screens/info/model_systems.hpp"
#include "ui/screens/intro.hpp"
#include "ui/screens/join.hpp"
#include "ui/screens/login.hpp"
#include "ui/screens/settings.hpp"
#include "ui/widgets/kit.hpp"

namespace velmora::client {

void ScreensPlugin::build(App& app) const {
    // These resources belong to the app and not to a visit of a screen, so what a screen leaves in
    // them is still there next time unless one of its own systems clears it.
    app.init_resource<InfoState>().init_resource<InfoStage>().init_resource<ModelBrowser>();
    app.init_resource<AdminAccounts>();
    app.init_resource<CharPreviewStage>();

    app.add_systems(OnEnter(AppState::Intro), VELMORA_SYSTEM(setup_intro))
        .add_systems(OnEnter(AppState::JoinServer), VELMORA_SYSTEM(setup_join_server))
        .add_systems(OnEnter(AppState::Login), VELMORA_SYSTEM(setup_login))
        .add_systems(OnEnter(AppState::Characters), VELMORA_SYSTEM(setup_characters))
        .add_systems(OnEnter(AppState::CreateCharacter), VELMORA_SYSTEM(setup_create_character))
        .add_systems(OnEnter(AppState::Settings), VELMORA_SYSTEM(setup_settings))
        .add_systems(OnEnter(AppState::Accounts), VELMORA_SYSTEM(setup_accounts))
        .add_systems(OnEnter(AppState::Info), VELMORA_SYSTEM(setup_info));

    // The same eight states as in the enter list above. A menu state added there but not here
    // would leave its root standing under the next screen, since nothing else in this function
    // removes it.
    for (const AppState state :
         {AppState::Intro, AppState::JoinServer, AppState::Login, AppState::Characters,
          AppState::CreateCharacter, AppState::Settings, AppState::Info, AppState::Accounts}) {
        app.add_systems(OnExit(state), VELMORA_SYSTEM(despawn_menu));
    }
    // Three states have an exit system of their own besides despawn_menu. No order between the two
    // is asked for here, so neither may count on the other having run first.
    app.add_systems(OnExit(AppState::JoinServer), VELMORA_SYSTEM(cleanup_join_server))
        .add_systems(OnExit(AppState::Characters), VELMORA_SYSTEM(cleanup_char_preview))
        .add_systems(OnExit(AppState::Info), VELMORA_SYSTEM(cleanup_info));

    configure_frame_sets(app);
    // No state condition here: text_field_system has to drain its keyboard and text readers in
    // every state, or old typing would wait for the next field to be focused. It also reads
    // PointerInput, which is why that resource is set up in the same step.
    app.init_resource<ui::PointerInput>().add_systems(Update, VELMORA_SYSTEM(text_field_system),
                                                      VELMORA_SYSTEM(button_hover_system),
                                                      in_set(FrameSet::Input));

    // The join screen sees the connection as the network poll left it and takes a failed connect's
    // reason before the dispatcher does, so the player reads "Connection failed: ...".
    app.add_systems(Update, system("update_join_server", update_join_server)
                                .run_if(in_state(AppState::JoinServer))
                                .in_set(FrameSet::Network)
                                .in_set(NetworkStep::Connect));

    // After the dispatcher, so that every screen acts on this frame's messages.
    app.add_systems(Update, VELMORA_SYSTEM(update_notice), in_set(FrameSet::Screens))
        .add_systems(Update, VELMORA_SYSTEM(update_intro), in_state(AppState::Intro),
                     in_set(FrameSet::Screens))
        .add_systems(Update, VELMORA_SYSTEM(update_accounts), in_state(AppState::Accounts),
                     in_set(FrameSet::Screens))
        .add_systems(Update, VELMORA_SYSTEM(update_login), VELMORA_SYSTEM(update_remember_dot),
                     VELMORA_SYSTEM(update_create_button), in_state(AppState::Login),
                     in_set(FrameSet::Screens))
        .add_systems(Update, VELMORA_SYSTEM(update_characters), VELMORA_SYSTEM(scroll_character_list),
                     VELMORA_SYSTEM(ensure_char_stage), VELMORA_SYSTEM(update_char_preview),
                     in_state(AppState::Characters), in_set(FrameSet::Screens))
        .add_systems(Update, VELMORA_SYSTEM(ensure_info_stage), VELMORA_SYSTEM(update_info),
                     in_state(AppState::Info), in_set(FrameSet::Screens))
        .add_systems(Update, VELMORA_SYSTEM(update_create_character), in_state(AppState::CreateCharacter),
                     in_set(FrameSet::Screens))
        .add_systems(Update, VELMORA_SYSTEM(update_settings), VELMORA_SYSTEM(update_settings_labels),
                     in_state(AppState::Settings), in_set(FrameSet::Screens))
        // The labels come last, so that they show this frame's drags, clicks and failed loads.
        .add_systems(Update, VELMORA_SYSTEM(info_model_view), VELMORA_SYSTEM(info_model_buttons),
                     VELMORA_SYSTEM(note_failed_models), VELMORA_SYSTEM(info_model_labels),
                     in_state(AppState::Info), in_set(FrameSet::Screens));
}

} // namespace velmora::client
