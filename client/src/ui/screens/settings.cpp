/*
 * Builds the settings screen and carries its button presses through to the stored options, the
 * window and the labels. setup_settings draws the buttons from the current Options;
 * update_settings turns presses into new option values, saves them and puts the display part on
 * the window. update_settings_labels then works from the changed Options alone and not from the
 * presses, so a change made elsewhere shows up as well. The label functions are shared by the
 * building and the refreshing code, which keeps both wordings the same.
 */
#include "ui/screens/settings.hpp"

#include <utility>

namespace velmora::client {

namespace {

const char* on_off(bool on) {
    return on ? "On" : "Off";
}

} // namespace

// Both steps compare before they add or subtract, so no value wraps around.
std::uint32_t frame_limit_down(std::uint32_t limit) {
    // With the minimum 30 and the step 10, 45 gives 35, while 35 gives 30 and not 25. A stored 0
    // also gives 30, where a plain subtraction would wrap to a huge value.
    return limit <= FRAME_LIMIT_MIN + FRAME_LIMIT_STEP ? FRAME_LIMIT_MIN : limit - FRAME_LIMIT_STEP;
}

std::uint32_t frame_limit_up(std::uint32_t limit) {
    // 345 gives 355, and 355 gives 360 and not 365. A limit near the top of the 32-bit range also
    // gives 360, since nothing is added to it.
    return limit >= FRAME_LIMIT_MAX - FRAME_LIMIT_STEP ? FRAME_LIMIT_MAX : limit + FRAME_LIMIT_STEP;
}

std::string fullscreen_label(bool on) {
    return std::string("Fullscreen: ") + on_off(on);
}
std::string vsync_label(bool on) {
    return std::string("VSync: ") + on_off(on);
}
std::string frame_limit_label(std::uint32_t limit) {
    return "Frame Limit: " + std::to_string(limit);
}

// Only the mode and vsync reach the window here; the frame limit is not a window setting and is
// left out.
void apply_display_options(const Options& options, Window& window) {
    window.mode = options.fullscreen ? WindowMode::BorderlessFullscreen : WindowMode::Windowed;
    window.vsync = options.vsync;
}

// The first labels must already be right, because update_settings_labels does nothing until the
// options change.
void setup_settings(Commands commands, Res<Options> options) {
    const Entity root = spawn_menu_root(commands);
    spawn_menu_title(commands, root, "Settings");
    spawn_action_button(commands, root, fullscreen_label(options->fullscreen), MenuAction::ToggleFullscreen);
    spawn_action_button(commands, root, vsync_label(options->vsync), MenuAction::ToggleVsync);

    const Entity row =
        commands.entity(root).spawn_child(Node{.align_items = Align::Center, .column_gap = px(10)}).id();
    spawn_action_button(commands, row, "-", MenuAction::FrameLimitDown, button_sizes::step);
    const Entity value =
        spawn_text(commands, row, frame_limit_label(options->frame_limit), 20, colours::text);
    // The marker tells this text from the button labels: it has no button as its parent, so the
    // label system could not find it by an action.
    commands.entity(value).insert(SettingsValuesText{});
    spawn_action_button(commands, row, "+", MenuAction::FrameLimitUp, button_sizes::step);

    spawn_action_button(commands, root, "Back", MenuAction::Back);
    spawn_notice(commands, root);
}

void update_settings(MenuButtonPresses buttons, ResMut<Options> options, Res<SettingsReturn> settings_return,
                     ResMut<NextState<AppState>> next, Opt<ResMut<Window>> window) {
    bool changed = false;
    for (const MenuAction action : pressed_menu_actions(buttons)) {
        switch (action) {
        case MenuAction::Back:
            // The loop goes on after Back, so another button pressed in the same frame still takes
            // effect and is saved.
            next->set(settings_return->state);
            break;
        case MenuAction::ToggleFullscreen:
            options->fullscreen = !options->fullscreen;
            changed = true;
            break;
        case MenuAction::ToggleVsync:
            options->vsync = !options->vsync;
            changed = true;
            break;
        case MenuAction::FrameLimitDown:
            options->frame_limit = frame_limit_down(options->frame_limit);
            changed = true;
            break;
        case MenuAction::FrameLimitUp:
            options->frame_limit = frame_limit_up(options->frame_limit);
            changed = true;
            break;
        default:
            break;
        }
    }
    // Without a changed option there is nothing to save, so the options are not written out on
    // every frame.
    if (!changed) {
        return;
    }
    (void)save_options(options.get());
    // The window is optional: without one the new options are still saved, just not applied.
    if (window) {
        apply_display_options(options.get(), **window);
    }
}

void update_settings_labels(Res<Options> options,
                            Query<Mut<Text>, const Parent*, Has<SettingsValuesText>> texts,
                            Query<const MenuAction&, With<MenuButton>> buttons) {
    if (!options.is_changed()) {
        return;
    }
    // The frame-limit text is rewritten only when exactly one entity carries its marker, so the
    // markers are counted before the pass that writes.
    const std::size_t value_texts = [&] {
        std::size_t n = 0;
        texts.each([&](Mut<Text>, const Parent*, bool is_value) { n += is_value ? 1 : 0; });
        return n;
    }();
    texts.each([&](Mut<Text> text, const Parent* parent, bool is_value) {
        std::string wanted;
        if (is_value) {
            if (value_texts != 1) {
                return;
            }
            wanted = frame_limit_label(options->frame_limit);
        } else if (parent != nullptr) {
            // A button's label is a direct child of the button, so the parent's action says which
            // label this is. The title and the notice hang from the root, which has no action, and
            // are left alone.
            const auto button = buttons.get(parent->entity);
            if (!button) {
                return;
            }
            const MenuAction action = std::get<0>(*button);
            if (action == MenuAction::ToggleFullscreen) {
                wanted = fullscreen_label(options->fullscreen);
            } else if (action == MenuAction::ToggleVsync) {
                wanted = vsync_label(options->vsync);
            } else {
                return;
            }
        } else {
            return;
        }
        if (text.get().text != wanted) {
            text->text = std::move(wanted);
        }
    });
}

} // namespace velmora::client
