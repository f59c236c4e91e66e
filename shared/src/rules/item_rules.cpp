/*
 * Works out where an item can be worn, how a vendor sorts it and what it costs. Slots are numbered
 * by their position in one array of names, and both wearing and sorting build on that number.
 * Prices start from a fixed amount per item level, which weapon type or armour then scales in
 * integer arithmetic.
 */
#include "rules/item_rules.hpp"

#include <array>

namespace velmora::rules {
namespace {

constexpr std::array<std::string_view, 12> kSlotNames{
    "MainHand", "OffHand", "Head",  "Neck",    "Chest",   "Legs",
    "Feet",     "Wrists",  "Hands", "Finger1", "Finger2", "Back",
};

// Base price by item level; none for a level that gear never has.
std::optional<std::int64_t> base_price(std::int32_t level) {
    switch (level) {
    case 4:
        return 10;
    case 8:
        return 100;
    case 12:
        return 500;
    case 16:
        return 2500;
    case 20:
        return 15000;
    default:
        return std::nullopt;
    }
}

} // namespace

std::uint8_t slot_index(std::string_view slot_name) {
    for (std::size_t i = 0; i < kSlotNames.size(); ++i) {
        if (kSlotNames[i] == slot_name) {
            return static_cast<std::uint8_t>(i);
        }
    }
    return kNoSlot;
}

std::optional<std::vector<std::uint8_t>> equip_slots(std::string_view item_name) {
    const ItemDef* def = item_def(item_name);
    return def == nullptr ? std::nullopt : equip_slots(*def);
}

std::optional<std::vector<std::uint8_t>> equip_slots(const ItemDef& def) {
    if (def.kind != ItemKind::Equipment || !def.slot) {
        return std::nullopt;
    }
    // Rings name a slot family, not a single slot.
    if (*def.slot == "Finger") {
        // The positions of "Finger1" and "Finger2" in kSlotNames.
        return std::vector<std::uint8_t>{9, 10};
    }
    const std::uint8_t index = slot_index(*def.slot);
    if (index == kNoSlot) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>{index};
}

std::int32_t item_sort_key(std::string_view item_name) {
    const ItemDef* def = item_def(item_name);
    if (def == nullptr) {
        return 999;
    }
    if (def->name == "Bread") {
        return 1;
    }
    if (def->kind != ItemKind::Equipment) {
        return 2;
    }
    const auto slots = equip_slots(*def);
    if (!slots || slots->empty()) {
        return 3;
    }
    // The offset keeps worn gear clear of the small fixed keys: MainHand gives 10, a ring 19, Back
    // 21.
    return slots->front() + 10;
}

std::int64_t item_price(const ItemDef& def) {
    const auto base = base_price(def.item_level);
    if (!base) {
        return 0;
    }
    const std::int64_t b = *base;
    // Weapon type is tested first, so a shield's armour never enters its price: at level 4 it
    // costs 10 * 16 / 6 = 26. Daggers fall through to the plain base price.
    switch (def.weapon_type) {
    case WeaponType::Sword:
        return b * 3 / 2;
    case WeaponType::Shield:
        return b * 16 / 6;
    case WeaponType::Staff:
        return b * 2;
    default:
        break;
    }
    // Cloaks have armour equal to their level, so the formula below would cut their price to a
    // third; this test must stay ahead of it.
    if (def.slot == "Back") {
        return b;
    }
    if (def.armor > 0) {
        // base * armor / (3L), rounded to nearest with halves up.
        const std::int64_t divisor = 3 * static_cast<std::int64_t>(def.item_level);
        // Level 4 Cloth Head has armour 2: (10 * 2 + 6) / 12 = 2, where the exact value is 1.67.
        // The divisor cannot be zero, as only levels with a base price get here.
        return (b * def.armor + divisor / 2) / divisor;
    }
    return b;
}

} // namespace velmora::rules
