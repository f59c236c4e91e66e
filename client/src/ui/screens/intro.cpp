/*
 * Builds the main menu and turns its button presses into a state change or an exit message. The
 * buttons carry MenuAction values, which update_intro reads back through pressed_menu_actions.
 */
#include "ui/screens/intro.hpp"

namespace velmora::client {

void setup_intro(Commands commands) {
    const Entity root = spawn_menu_root(commands);
    spawn_menu_title(commands, root, "VelmoraGame", INTRO_TITLE_FONT_SIZE);
    spawn_action_button(commands, root, "Join Server", MenuAction::JoinServer);
    spawn_action_button(commands, root, "Info", MenuAction::Info);
    spawn_action_button(commands, root, "Settings", MenuAction::Settings);
    spawn_action_button(commands, root, "Quit Game", MenuAction::Quit);
    spawn_notice(commands, root);
}

void update_intro(MenuButtonPresses buttons, ResMut<NextState<AppState>> next,
                  ResMut<SettingsReturn> settings_return, MessageWriter<AppExit> exit) {
    for (const MenuAction action : pressed_menu_actions(buttons)) {
        switch (action) {
        case MenuAction::JoinServer:
            next->set(AppState::JoinServer);
            break;
        case MenuAction::Info:
            next->set(AppState::Info);
            break;
        case MenuAction::Settings:
            // Settings can be left for more than one state, so the one to come back to is recorded
            // together with the switch.
            settings_return->state = AppState::Intro;
            next->set(AppState::Settings);
            break;
        case MenuAction::Quit:
            exit.write(AppExit::success());
            break;
        // Actions that have no button on this menu are ignored.
        default:
            break;
        }
    }
}

} // namespace velmora::client
