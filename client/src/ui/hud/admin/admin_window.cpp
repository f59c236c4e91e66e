/*
 * Keeps the Admin window in step with the open flag, the session's admin right and the selected
 * tab. A run does at most one of three things to the window: despawn it, spawn its frame, or fill
 * its body. `shown_tab` records what the body holds, so a run with nothing to change returns
 * early. The helpers that fill the body take a tab or grip and attach components such as
 * `GripNudge` and `CheatCoins`, which say what each button stands for; clicks are not handled
 * here.
 */
#include "ui/hud/admin/admin_window.hpp"

#include "state/blocks_clicks.hpp"
#include "ui/hud/admin/admin_grips.hpp"
#include "ui/hud/grips/grip_texts.hpp"
#include "ui/hud/grips/grip_widgets.hpp"
#include "ui/hud/hud_cursor.hpp"
#include "ui/hud/hud_palette.hpp"

#include <array>
#include <optional>
#include <string>
#include <utility>

namespace velmora::client {
namespace {

constexpr Rgba INTRO_TEXT{0.95f, 0.95f, 0.95f, 0.6f};

struct TabInfo {
    AdminTab tab;
    const char* label;
};
constexpr std::array<TabInfo, 4> TABS{{{AdminTab::Weapon, "Weapon"},
                                       {AdminTab::Shield, "Shield"},
                                       {AdminTab::Dagger, "Dagger"},
                                       {AdminTab::Cheat, "Cheat"}}};

struct CoinButton {
    const char* label;
    std::int64_t amount; // copper
};
// Amounts are in copper: 100 copper make a silver and 100 silver make a gold, hence 100 * 100 =
// 10000 for the first button.
constexpr std::array<CoinButton, 3> COIN_BUTTONS{{{"+1 Gold", 10000}, {"+1 Silver", 100}, {"+1 Copper", 1}}};

// The Weapon case leaves the switch for the final return, so a value outside the enum still gets a
// text.
const char* intro_text(FallbackGrip which) {
    switch (which) {
    case FallbackGrip::Shield:
        return "Off-hand shield offset.\nNudge until it sits right, then\nreport the numbers below.";
    case FallbackGrip::Dagger:
        return "Off-hand dagger offset.\nNudge until it sits right, then\nreport the numbers below.";
    case FallbackGrip::Weapon:
        break;
    }
    return "Held weapon offset.\nNudge until it sits right, then\nreport the numbers below.";
}

// Cheat edits no grip and would fall into the default, giving Weapon; the caller must therefore
// branch on Cheat before it asks for a grip.
FallbackGrip grip_of_tab(AdminTab tab) {
    switch (tab) {
    case AdminTab::Shield:
        return FallbackGrip::Shield;
    case AdminTab::Dagger:
        return FallbackGrip::Dagger;
    default:
        return FallbackGrip::Weapon;
    }
}

// The highlight is fixed when the row is spawned, so the row is part of the rebuilt body: a tab
// change has to spawn it again to move the highlight.
void spawn_tab_row(EntityCommands& body, AdminTab selected) {
    EntityCommands row = body.spawn_child(Node{.column_gap = px(6)});
    for (const TabInfo& info : TABS) {
        spawn_text_button(row, info.label, 13, Edges::axes(px(12), px(5)),
                          info.tab == selected ? SELECTED_TAB : hud_palette::button)
            .insert(AdminTabButton{info.tab});
    }
}

// The texts spawned here show `grip` as it is at this moment. The value labels and the summary
// carry `which` (and the field), so they can be found and rewritten later without rebuilding the
// tab.
void spawn_grip_tab(EntityCommands& body, FallbackGrip which, const Grip& grip) {
    body.spawn_child(Node{}, Text{intro_text(which), 12, INTRO_TEXT});
    for (const GripField field : ALL_GRIP_FIELDS) {
        GripRowNodes row = spawn_grip_row(body, field, grip_value_text(grip_value(grip, field)));
        const float step = grip_step(field);
        // Both buttons use the same component, and the direction lies only in the sign of `delta`.
        row.minus.insert(GripNudge{which, field, -step});
        row.value.insert(GripValueLabel{which, field});
        row.plus.insert(GripNudge{which, field, step});
    }
    body.spawn_child(Node{}, Text{grip_summary_text(grip), 12, SELECTED_TAB}, GripReadout{which});
    GripButtonNodes buttons = spawn_reset_copy_row(body);
    buttons.reset.insert(GripReset{which});
    buttons.copy.insert(GripCopy{which});
    spawn_copy_status(body, WindowKind::Admin);
}

void spawn_cheat_tab(EntityCommands& body) {
    EntityCommands column = body.spawn_child(Node{.direction = FlexDirection::Column, .row_gap = px(6)});
    for (const CoinButton& coin : COIN_BUTTONS) {
        EntityCommands button =
            column.spawn_child(Node{.justify_content = Justify::Center,
                                    .align_items = Align::Center,
                                    .width = percent(100),
                                    .height = px(32)},
                               BorderRadius::all(4), BackgroundColor{hud_palette::button}, BlocksClicks{},
                               Interaction::None, CheatCoins{coin.amount});
        button.spawn_child(Node{}, Text{coin.label, 14, hud_palette::text});
    }
}

// Yields the window's root, needed to despawn it, and its body, needed to fill it. If several
// Admin windows existed, the last one visited would be returned.
std::optional<std::pair<Entity, Entity>> find_admin_window(const Query<Entity, const GameWindow&>& windows) {
    std::optional<std::pair<Entity, Entity>> found;
    windows.each([&](Entity root, const GameWindow& window) {
        if (window.kind == WindowKind::Admin) {
            found = {root, window.body};
        }
    });
    return found;
}

} // namespace

void admin_window_system(ResMut<HudFlags> flags, Res<Session> session, ResMut<AdminState> state,
                         Res<WindowPositions> positions, Res<Window> screen,
                         Query<Entity, const GameWindow&> windows, Res<WeaponGrip> weapon,
                         Res<ShieldGrip> shield, Res<DaggerGrip> dagger, Commands commands) {
    // This comes before the flag is tested below, so losing the admin right closes the window in
    // the same run.
    if (!session->is_admin && flags.get().admin_open) {
        flags->admin_open = false;
    }
    const auto window = find_admin_window(windows);
    if (!flags.get().admin_open) {
        if (window) {
            commands.entity(window->first).despawn();
        }
        return;
    }
    if (!window) {
        const WindowLayout layout = window_layout(WindowKind::Admin);
        const WindowPlace place = opening_place(WindowKind::Admin, *positions, logical_window_size(*screen));
        spawn_game_window(commands, WindowKind::Admin, std::string(layout.title), layout.width, place.left,
                          place.top);
        // Closing the window leaves `shown_tab` as it was. Without this reset, a window closed on
        // Shield and opened again on Shield would look already filled, and its new body would stay
        // empty.
        state->shown_tab.reset();
        return;
    }
    const Entity body = window->second;
    const AdminTab tab = state.get().tab;
    // A null body leaves `shown_tab` unchanged, so the next run tries again.
    if (body == Entity::null() || state.get().shown_tab == tab) {
        return;
    }
    EntityCommands content = commands.entity(body);
    // The old content goes first, because the helpers only add children and the tabs would
    // otherwise pile up.
    content.despawn_descendants();
    spawn_tab_row(content, tab);
    if (tab == AdminTab::Cheat) {
        spawn_cheat_tab(content);
    } else {
        const FallbackGrip which = grip_of_tab(tab);
        spawn_grip_tab(content, which, fallback_grip(which, *weapon, *shield, *dagger));
    }
    state->shown_tab = tab;
}

} // namespace velmora::client
