#pragma once

#include "rules/item_def.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <utility>

namespace velmora::rules {

// One group of damage dice: (count, sides).
using DicePair = std::pair<std::int32_t, std::int32_t>;

// The item's tooltip lines joined by "\n"; `detailed` adds level, dice, DPS and price lines.
[[nodiscard]] std::string item_tooltip(const ItemDef& def, bool detailed);

// " + {count}d{sides}" for each pair in order; empty for an empty list.
[[nodiscard]] std::string dice_text(std::span<const DicePair> dice);

} // namespace velmora::rules
