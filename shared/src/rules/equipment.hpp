#pragma once

#include "proto/records.hpp"
#include "rules/item_text.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora::rules {

// Icon shown when nothing (or nothing known) is held in the main hand.
inline constexpr std::string_view kFistIcon = "Fist01";

// Icon of the item in the map's "MainHand" entry; kFistIcon when there is none or it is unknown.
[[nodiscard]] std::string_view main_hand_icon(const proto::EquipmentMap& equipment);

struct CharacterDamage {
    std::int32_t flat = 0;
    std::vector<DicePair> dice;

    friend bool operator==(const CharacterDamage&, const CharacterDamage&) = default;
};

// Flat damage and dice of a character: strength, the hand items' bonuses and dice, and a
// strength die for every 5 points. Sums saturate at the int32 limits.
[[nodiscard]] CharacterDamage character_damage(std::int32_t strength, const proto::EquipmentMap& equipment);

// Hit points: vitality x 10 plus the health bonus of every equipped item; saturates at the int32 limits.
[[nodiscard]] std::int32_t character_health(std::int32_t vitality, const proto::EquipmentMap& equipment);

} // namespace velmora::rules
