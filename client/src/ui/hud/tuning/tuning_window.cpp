/*
 * Opens, closes and fills the Tune window from the HUD flag, the equipment and the selected tab.
 * Each run finds the window, makes the tab list and a valid selection, and compares both with
 * `TuneState::built`, rebuilding the body on a difference. The page functions tag the spawned
 * buttons and texts with components that name the item and, where needed, its hand or slot; the
 * button and label systems work from those. A nudge causes no rebuild, since the label systems
 * rewrite the values in place.
 */
#include "ui/hud/tuning/tuning_window.hpp"

#include "rules/item_def.hpp"
#include "ui/hud/grips/grip_texts.hpp"
#include "ui/hud/grips/grip_widgets.hpp"
#include "ui/hud/hud_cursor.hpp"
#include "ui/hud/hud_palette.hpp"
#include "ui/hud/tuning/tune_tabs.hpp"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <utility>

namespace velmora::client {
namespace {

constexpr Rgba EMPTY_TEXT{0.95f, 0.95f, 0.95f, 0.6f};

struct WindowNodes {
    Entity root;
    Entity body;
};

// None while no Tune window exists; if there were several, the last one visited would win.
std::optional<WindowNodes> find_tune_window(const Query<Entity, const GameWindow&>& windows) {
    std::optional<WindowNodes> found;
    windows.each([&](Entity root, const GameWindow& window) {
        if (window.kind == WindowKind::Tune) {
            found = WindowNodes{root, window.body};
        }
    });
    return found;
}

// Returns the item table's own name, which keys the grip tables, and an empty string for an empty
// slot or an unknown item.
std::string table_name(const proto::EquipmentMap& equipment, std::string_view slot) {
    const auto it = equipment.find(slot);
    if (it == equipment.end()) {
        return {};
    }
    const rules::ItemDef* def = rules::item_def(it->second);
    return def ? def->name : std::string();
}

// The highlight is fixed when the button is spawned, so a new selection shows only through a
// rebuild of the content.
void spawn_tab_row(EntityCommands& body, const std::vector<TuneEntry>& list, const TuneTab& selected) {
    EntityCommands row =
        body.spawn_child(Node{.wrap = ui::FlexWrap::Wrap, .row_gap = px(5), .column_gap = px(5)});
    for (const TuneEntry& entry : list) {
        spawn_text_button(row, entry.label, 12, Edges::axes(px(10), px(4)),
                          entry.tab == selected ? SELECTED_TAB : hud_palette::button)
            .insert(TuneTabButton{entry.tab});
    }
}

void spawn_header(EntityCommands& body, std::string_view label, std::string_view display_name) {
    body.spawn_child(Node{}, Text{fmt::format("{}: {}", label, display_name), 13, SELECTED_TAB});
}

// `grip` must be the grip in effect: these first texts stand until held_labels_system sees a table
// change.
void spawn_held_page(EntityCommands& body, const TuneEntry& entry, const std::string& item,
                     const Grip& grip) {
    const HeldHand hand = entry.tab.hand();
    spawn_header(body, entry.label, entry.item);
    for (const GripField field : ALL_GRIP_FIELDS) {
        GripRowNodes row = spawn_grip_row(body, field, grip_value_text(grip_value(grip, field)));
        const float step = grip_step(field);
        // Both buttons share one component type and differ by sign: a step of 0.5 gives -0.5 on
        // minus and 0.5 on plus.
        row.minus.insert(HeldNudge{item, -step, hand, field});
        row.value.insert(HeldValueLabel{item, hand, field});
        row.plus.insert(HeldNudge{item, step, hand, field});
    }
    body.spawn_child(Node{}, Text{grip_summary_text(grip), 12, SELECTED_TAB}, HeldReadout{item, hand});
    GripButtonNodes buttons = spawn_reset_copy_row(body);
    buttons.reset.insert(HeldReset{item, hand});
    buttons.copy.insert(HeldCopy{item, hand});
    spawn_copy_status(body, WindowKind::Tune);
}

// The slot travels with the nudges, labels and copy because the default grip depends on it. Reset
// needs just the item, the key of the worn table.
void spawn_worn_page(EntityCommands& body, const TuneEntry& entry, const std::string& item, std::uint8_t slot,
                     const Grip& grip) {
    const rules::ItemDef* def = rules::item_def(item);
    spawn_header(body, entry.label, def ? std::string_view(def->display_name) : std::string_view(item));
    for (const GripField field : ALL_GRIP_FIELDS) {
        GripRowNodes row = spawn_grip_row(body, field, grip_value_text(grip_value(grip, field)));
        const float step = grip_step(field);
        row.minus.insert(WornNudge{item, -step, field, slot});
        row.value.insert(WornValueLabel{item, field, slot});
        row.plus.insert(WornNudge{item, step, field, slot});
    }
    GripButtonNodes buttons = spawn_reset_copy_row(body);
    buttons.reset.insert(WornReset{item});
    buttons.copy.insert(WornCopy{item, slot});
    spawn_copy_status(body, WindowKind::Tune);
}

// Bundles references for one spawn_content call; it owns nothing and must not be kept.
struct GripSources {
    const PlayerData& player;
    const HeldGrips& held;
    const WornGrips& worn;
    FallbackGrips fallbacks;
};

void spawn_content(EntityCommands& body, const std::vector<TuneEntry>& list, const TuneTab& tab,
                   const GripSources& sources) {
    spawn_tab_row(body, list, tab);
    // Points into `list`, which must stay unchanged while the page is spawned.
    const TuneEntry* selected = nullptr;
    for (const TuneEntry& entry : list) {
        if (entry.tab == tab) {
            selected = &entry;
        }
    }
    // Testing `selected` as well covers a tab that the list does not hold.
    if (tab.kind == TuneTabKind::None || selected == nullptr) {
        body.spawn_child(Node{}, Text{"Nothing worn.\nEquip gear to tune it.", 12, EMPTY_TEXT});
        return;
    }
    const proto::EquipmentMap& equipment = sources.player.equipment;
    if (tab.kind == TuneTabKind::Held) {
        const std::string item = table_name(equipment, held_hand_slot(tab.hand()));
        spawn_held_page(body, *selected, item,
                        held_grip_in_effect(sources.held, item, tab.hand(), sources.fallbacks));
        return;
    }
    // A worn tab stores a slot number while the equipment is keyed by name, so 2 is first turned
    // into "Head".
    const std::string item = table_name(equipment, tuned_worn_slot_key(tab.value).value_or(""));
    spawn_worn_page(body, *selected, item, tab.value, worn_grip_lookup(sources.worn, item, tab.value));
}

} // namespace

void tuning_window_system(Res<HudFlags> flags, Res<PlayerData> player, Res<HeldGrips> held,
                          Res<WornGrips> worn, Res<WeaponGrip> weapon, Res<ShieldGrip> shield,
                          Res<DaggerGrip> dagger, Res<WindowPositions> positions, Res<Window> screen,
                          ResMut<TuneState> state, Query<Entity, const GameWindow&> windows,
                          Commands commands) {
    const std::optional<WindowNodes> window = find_tune_window(windows);
    std::optional<Entity> target;
    // Closing leaves `built` as it is; the opening branch below clears it.
    if (window && !flags->tune_open) {
        commands.entity(window->root).despawn();
        return;
    }
    if (window) {
        target = window->body;
    } else if (flags->tune_open) {
        // `target` stays empty on this path: the new window is found by the query on a later run
        // and filled then.
        const WindowLayout layout = window_layout(WindowKind::Tune);
        const WindowPlace place = opening_place(WindowKind::Tune, *positions, logical_window_size(*screen));
        spawn_game_window(commands, WindowKind::Tune, std::string(layout.title), layout.width, place.left,
                          place.top);
        // Without the reset, an unchanged tab and list would match the old record and the new
        // window would stay empty.
        state->built.reset();
    }

    // Runs with the window closed too, so the selection keeps following the equipment.
    std::vector<TuneEntry> list = tune_tab_list(player->equipment);
    const TuneTab tab = valid_tune_tab(state.get().tab, list);
    if (!(tab == state.get().tab)) {
        state->tab = tab;
    }
    const auto& built = state.get().built;
    // Entries include the item's display name, so swapping one helmet for a differently named one
    // rebuilds the page although the tab is equal. Otherwise the buttons would go on editing the
    // old item.
    if (built && built->first == tab && built->second == list) {
        return;
    }
    // Returns without recording anything in `built`, so the build is tried again on the next run.
    if (!target || *target == Entity::null()) {
        return;
    }
    EntityCommands body = commands.entity(*target);
    // Clears the old tabs and page first, as spawn_content only adds children.
    body.despawn_descendants();
    spawn_content(body, list, tab,
                  GripSources{*player, *held, *worn, {weapon->grip, shield->grip, dagger->grip}});
    // Comes last because it moves `list`, which spawn_content reads.
    state->built = std::pair{tab, std::move(list)};
}

} // namespace velmora::client
