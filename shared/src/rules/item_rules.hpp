#pragma once

#include "rules/item_def.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora::rules {

// Returned for a name that is not an equipment slot.
inline constexpr std::uint8_t kNoSlot = 255;

// Equipment slot number of a slot name (0 "MainHand" .. 11 "Back"); kNoSlot for any other text.
[[nodiscard]] std::uint8_t slot_index(std::string_view slot_name);

// Slot numbers the named item may be worn in; none unless it is equipment with a known slot.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> equip_slots(std::string_view item_name);

// The same for a definition at hand: a "Finger" item fits both finger slots.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> equip_slots(const ItemDef& def);

// Vendor ordering, smaller first: 1 Bread, 2 other non-gear, 10..21 gear by first slot,
// 3 gear without a slot, 999 unknown names.
[[nodiscard]] std::int32_t item_sort_key(std::string_view item_name);

// Price in copper; 0 means the item has no price.
[[nodiscard]] std::int64_t item_price(const ItemDef& def);

} // namespace velmora::rules
