/*
 * Builds the body of the character window as a row of slot column, doll and slot column, then a
 * row of weapon slots, then the statistics line. build_player_window drives the layout. Each slot
 * button asks shown_slot_item what to draw, so the rule for mirroring a two-handed weapon lives in
 * one place. Item names from the equipment map become item definitions through known_item, and a
 * name without a definition is drawn like an empty slot. Nothing is kept between calls: a rebuild
 * starts again from the player data passed in.
 */
#include "ui/hud/windows/player_window.hpp"

#include "rules/item_text.hpp"
#include "ui/hud/doll/paperdoll_stage.hpp"
#include "ui/hud/hud_palette.hpp"
#include "ui/hud/icon_paths.hpp"
#include "ui/hud/tooltip_text.hpp"
#include "ui/hud/windows/window_bodies.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <span>

namespace velmora::client {

namespace {

// equip_slot_label indexes this by the slot's numeric value, so the order here has to follow the
// enumerators of EquipSlot.
constexpr std::array<std::string_view, 12> SLOT_LABELS{"Main Hand", "Off Hand", "Head",     "Neck",
                                                       "Chest",     "Legs",     "Feet",     "Wrists",
                                                       "Hands",     "Finger 1", "Finger 2", "Back"};
// This and the two lists below decide where a slot appears: 5 + 5 + 2 gives the twelve labelled
// slots. A slot left out of all three gets no button.
constexpr std::array LEFT_COLUMN{EquipSlot::Head, EquipSlot::Neck, EquipSlot::Back, EquipSlot::Chest,
                                 EquipSlot::Wrists};
constexpr std::array RIGHT_COLUMN{EquipSlot::Hands, EquipSlot::Legs, EquipSlot::Feet, EquipSlot::Finger1,
                                  EquipSlot::Finger2};
constexpr std::array WEAPON_ROW{EquipSlot::MainHand, EquipSlot::OffHand};

constexpr Rgba EMPTY_SLOT_LETTER{0.95f, 0.95f, 0.95f, 0.18f};
constexpr Rgba STATS_TEXT{0.95f, 0.95f, 0.95f, 0.8f};
constexpr Rgba DOLL_BACKGROUND{0.15f, 0.15f, 0.18f, 1.0f};
constexpr Rgba MIRRORED_TINT{1.0f, 1.0f, 1.0f, 0.35f};
constexpr float SLOT_SIDE = 40;
constexpr float ICON_SIDE = 26;
constexpr float GAP = 3;
// Most damage dice the statistics line shows: more than any character's damage has (main hand, off
// hand and strength give three), and still a few lines of the window. The server's list has no bound.
constexpr std::size_t MAX_SHOWN_DICE = 8;

// Folds two misses, no entry for the key and no definition for the entry's name, into one null
// result, so callers need a single check.
const rules::ItemDef* known_item(const proto::EquipmentMap& equipment, std::string_view key) {
    const auto found = equipment.find(key);
    return found != equipment.end() ? rules::item_def(found->second) : nullptr;
}

// The button gets its Interaction and EquipSlotButton before the item is looked up, so an empty
// slot reacts to the pointer just like a filled one.
void spawn_slot(EntityCommands& parent, const proto::EquipmentMap& equipment, EquipSlot slot) {
    EntityCommands button =
        parent.spawn_child(Node{.justify_content = Justify::Center,
                                .align_items = Align::Center,
                                .width = px(SLOT_SIDE),
                                .height = px(SLOT_SIDE),
                                .border = Edges::all(px(1))},
                           BorderColor{hud_palette::border}, BackgroundColor{hud_palette::slot},
                           Interaction::None, RightInteraction{}, EquipSlotButton{slot});
    if (const auto item = shown_slot_item(equipment, slot)) {
        button.insert(TooltipItem{item->def->name, ""});
        button.spawn_child(Node{.width = px(ICON_SIDE), .height = px(ICON_SIDE)},
                           ImageNode{{}, item->mirrored ? MIRRORED_TINT : Rgba{}},
                           IconPath{item_icon_path(item->def->icon)});
        // Leaving here keeps the slot letter from being spawned beside the icon.
        return;
    }
    // Labels are plain ASCII, so one byte is one whole letter. Slots can share a letter: both
    // fingers show "F". An empty label gives an empty text, as substr accepts position 0 at the
    // end.
    button.spawn_child(Node{}, Text{std::string(equip_slot_label(slot).substr(0, 1)), 12, EMPTY_SLOT_LETTER});
}

template <std::size_t N>
void spawn_slot_column(EntityCommands& row, const proto::EquipmentMap& equipment,
                       const std::array<EquipSlot, N>& slots) {
    EntityCommands column = row.spawn_child(Node{.direction = FlexDirection::Column, .row_gap = px(GAP)});
    for (const EquipSlot slot : slots) {
        spawn_slot(column, equipment, slot);
    }
}

} // namespace

std::optional<ShownSlotItem> shown_slot_item(const proto::EquipmentMap& equipment, EquipSlot slot) {
    // The test is for the key, not for a known item: an off-hand entry with an unknown name is not
    // replaced by the mirrored weapon and shows nothing.
    if (slot == EquipSlot::OffHand && !equipment.contains(equip_slot_name(EquipSlot::OffHand))) {
        const rules::ItemDef* main_hand = known_item(equipment, equip_slot_name(EquipSlot::MainHand));
        if (main_hand != nullptr && main_hand->two_handed) {
            return ShownSlotItem{main_hand, true};
        }
        return std::nullopt;
    }
    if (const rules::ItemDef* def = known_item(equipment, equip_slot_name(slot))) {
        return ShownSlotItem{def, false};
    }
    return std::nullopt;
}

std::string_view equip_slot_label(EquipSlot slot) {
    const auto index = static_cast<std::size_t>(slot);
    // The bounds check turns a value outside the table, 12 or more, into an empty label instead of
    // a read past the array.
    return index < SLOT_LABELS.size() ? SLOT_LABELS[index] : std::string_view{};
}

std::string player_stats_line(const proto::Stats& stats, bool found, std::int32_t hp) {
    // span::first must not be asked for more than the span holds, hence the minimum: 3 dice give
    // 3, 20 give 8.
    const auto dice = std::span(stats.pairs).first(std::min(stats.pairs.size(), MAX_SHOWN_DICE));
    // With `found` false and a maximum of 120 this reads "HP: 120 / 120", and the passed `hp` is
    // ignored.
    return fmt::format("HP: {} / {}   Attack: {}{}   DPS: {:.1f}   Armor: {}", found ? hp : stats.value6,
                       stats.value6, stats.value4, rules::dice_text(dice), stats.value7, stats.value3);
}

void build_player_window(Commands& commands, Entity body, const PlayerData& player, bool found,
                         std::int32_t hp) {
    EntityCommands content = commands.entity(body);
    const proto::EquipmentMap& equipment = player.equipment;

    // Children are laid out in the order they are spawned, so the doll stands between the columns
    // only because its call comes between theirs.
    EntityCommands top = content.spawn_child(Node{.align_items = Align::Center, .column_gap = px(GAP)});
    spawn_slot_column(top, equipment, LEFT_COLUMN);
    // The image is spawned empty; PaperdollImage marks the node it belongs to.
    top.spawn_child(Node{.width = px(150), .height = px(200), .border = Edges::all(px(1))},
                    BorderColor{hud_palette::border}, BackgroundColor{DOLL_BACKGROUND}, ImageNode{},
                    PaperdollImage{}, Interaction::None, RightInteraction{});
    spawn_slot_column(top, equipment, RIGHT_COLUMN);

    EntityCommands weapons =
        content.spawn_child(Node{.justify_content = Justify::Center, .column_gap = px(GAP)});
    for (const EquipSlot slot : WEAPON_ROW) {
        spawn_slot(weapons, equipment, slot);
    }

    content.spawn_child(Node{}, Text{player_stats_line(player.stats, found, hp), 13, STATS_TEXT});
}

} // namespace velmora::client
