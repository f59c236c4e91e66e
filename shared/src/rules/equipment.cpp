/*
 * Derives a character's damage, health and main-hand icon from a base stat and the map of worn
 * items. The map's values are item names resolved through the static item table, and a name the
 * table lacks contributes nothing. Totals are added up in 64 bits and narrowed once at the end.
 */
#include "rules/equipment.hpp"

#include "rules/item_def.hpp"

#include <algorithm>
#include <limits>

namespace velmora::rules {
namespace {

// Values can come from the server, so sums are formed wide and clamped into the int32 result.
std::int32_t saturate(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(value, lo, hi));
}

// Null covers both an empty slot and an unknown item name, so callers need a single check.
const ItemDef* equipped(const proto::EquipmentMap& equipment, std::string_view slot) {
    const auto it = equipment.find(slot);
    return it == equipment.end() ? nullptr : item_def(it->second);
}

} // namespace

std::string_view main_hand_icon(const proto::EquipmentMap& equipment) {
    const ItemDef* def = equipped(equipment, "MainHand");
    return def == nullptr ? kFistIcon : std::string_view(def->icon);
}

CharacterDamage character_damage(std::int32_t strength, const proto::EquipmentMap& equipment) {
    std::int64_t flat = strength;
    CharacterDamage result;
    for (std::string_view hand : {"MainHand", "OffHand"}) {
        if (const ItemDef* def = equipped(equipment, hand)) {
            flat += def->damage_bonus;
            if (def->dice_count > 0) {
                result.dice.emplace_back(def->dice_count, def->dice_sides);
            }
        }
    }
    // One d4 per full 5 points: 4 gives none, 14 gives 2d4. The guard also keeps a negative
    // strength from adding negative dice.
    if (strength > 4) {
        result.dice.emplace_back(strength / 5, 4);
    }
    result.flat = saturate(flat);
    return result;
}

std::int32_t character_health(std::int32_t vitality, const proto::EquipmentMap& equipment) {
    std::int64_t health = std::int64_t{vitality} * 10;
    // Entries count whatever their slot key, so the same item under two slots adds its bonus
    // twice.
    for (const auto& [slot, item] : equipment) {
        if (const ItemDef* def = item_def(item)) {
            health += def->health_bonus;
        }
    }
    return saturate(health);
}

} // namespace velmora::rules
