/*
 * Turns an equipment map into the Tune window's tabs and works out which grip applies to a piece.
 * Tabs come from looking the equipped names up in the item table, and valid_tune_tab then fits a
 * selection to that list. The held helpers derive the bone, the slot name and the table key from
 * the hand, so that reading and writing a grip name the same bone.
 */
#include "ui/hud/tuning/tune_tabs.hpp"

#include "rules/item_def.hpp"
#include "world/weapon/worn_mounts.hpp"

#include <fmt/format.h>

namespace velmora::client {
namespace {

// Null both for an empty slot and for a name the item table lacks, so callers need one check.
const rules::ItemDef* equipped_def(const proto::EquipmentMap& equipment, std::string_view slot) {
    const auto it = equipment.find(slot);
    return it == equipment.end() ? nullptr : rules::item_def(it->second);
}

} // namespace

std::string_view held_hand_bone(HeldHand hand) {
    return hand == HeldHand::Main ? "hand_r" : "hand_l";
}

std::string_view held_hand_slot(HeldHand hand) {
    return hand == HeldHand::Main ? "MainHand" : "OffHand";
}

std::string held_grip_key(std::string_view item, HeldHand hand) {
    return fmt::format("{}@{}", item, held_hand_bone(hand));
}

// Shield and Offhand share the bone "hand_l" and differ here just in the fallback handed to the
// lookup.
Grip held_grip_in_effect(const HeldGrips& held, std::string_view item, HeldHand hand,
                         const FallbackGrips& fallbacks) {
    const Grip& fallback = hand == HeldHand::Main     ? fallbacks.weapon
                           : hand == HeldHand::Shield ? fallbacks.shield
                                                      : fallbacks.dagger;
    return item_grip_lookup(held, item, held_hand_bone(hand), fallback);
}

Grip worn_grip_lookup(const WornGrips& worn, std::string_view item, std::uint8_t slot) {
    if (const auto it = worn.grips.find(item); it != worn.grips.end()) {
        return it->second;
    }
    return default_worn_grip(slot).value_or(Grip{});
}

std::optional<std::string_view> tuned_worn_slot_key(std::uint8_t slot) {
    for (const TunedWornSlot& worn : TUNED_WORN_SLOTS) {
        if (worn.slot == slot) {
            return worn.key;
        }
    }
    return std::nullopt;
}

std::vector<TuneEntry> tune_tab_list(const proto::EquipmentMap& equipment) {
    std::vector<TuneEntry> list;
    if (const rules::ItemDef* main = equipped_def(equipment, "MainHand")) {
        list.push_back({"Main Hand", TuneTab::held(HeldHand::Main), main->display_name});
    }
    if (const rules::ItemDef* off = equipped_def(equipment, "OffHand")) {
        // Swapping a shield for a dagger changes the hand, so the old tab is no longer in the
        // list.
        const HeldHand hand =
            off->weapon_type == rules::WeaponType::Shield ? HeldHand::Shield : HeldHand::Offhand;
        list.push_back({"Off Hand", TuneTab::held(hand), off->display_name});
    }
    for (const TunedWornSlot& worn : TUNED_WORN_SLOTS) {
        if (const rules::ItemDef* def = equipped_def(equipment, worn.key)) {
            list.push_back({std::string(worn.key), TuneTab::worn(worn.slot), def->display_name});
        }
    }
    return list;
}

// Tabs compare by slot or hand, not by item: another helmet keeps the tab of slot 2 selected,
// while an empty head slot moves the selection to the first entry.
TuneTab valid_tune_tab(const TuneTab& current, const std::vector<TuneEntry>& list) {
    if (list.empty()) {
        return TuneTab{};
    }
    if (current.kind != TuneTabKind::None) {
        for (const TuneEntry& entry : list) {
            if (entry.tab == current) {
                return current;
            }
        }
    }
    return list.front().tab;
}

} // namespace velmora::client
