#pragma once
// What the Player window shows, apart from building it: the item each equipment slot shows, the
// letter of an empty slot and the statistics line.
#include "proto/records.hpp"
#include "rules/item_def.hpp"
#include "ui/hud/slots/slot_components.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::client {

// The item a slot button shows. `mirrored`: the off hand showing the two-handed main-hand weapon.
struct ShownSlotItem {
    const rules::ItemDef* def = nullptr;
    bool mirrored = false;
};

// The item of `slot` in the equipment map; none for an empty slot and for a name the item table
// does not know. An empty off hand shows a two-handed main-hand weapon, mirrored.
[[nodiscard]] std::optional<ShownSlotItem> shown_slot_item(const proto::EquipmentMap& equipment,
                                                           EquipSlot slot);

// The label of a slot ("Main Hand", "Finger 1", "Head").
[[nodiscard]] std::string_view equip_slot_label(EquipSlot slot);

// "HP: {} / {}   Attack: {}{}   DPS: {}   Armor: {}": the current health is `hp` while the own
// character is in the snapshot (`found`), else the maximum. The first 8 damage dice are shown.
[[nodiscard]] std::string player_stats_line(const proto::Stats& stats, bool found, std::int32_t hp);

} // namespace velmora::client
