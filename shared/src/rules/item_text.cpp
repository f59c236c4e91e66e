/*
 * Renders item definitions and dice as display text. A tooltip is gathered as a list of lines,
 * leaving out those whose data is absent, and joined with newlines at the end. Slot numbers and
 * prices come from the item rules, while the helpers here supply labels, class text, attack
 * intervals and number formatting.
 */
#include "rules/item_text.hpp"

#include "rules/item_rules.hpp"
#include "rules/money.hpp"

#include <array>
#include <cstdio>
#include <vector>

namespace velmora::rules {
namespace {

// Indexed by what slot_index() returns, so the order must match kSlotNames in item_rules.cpp.
constexpr std::array<std::string_view, 12> kSlotLabels{
    "Main Hand", "Off Hand", "Head",  "Neck",     "Chest",    "Legs",
    "Feet",      "Wrists",   "Hands", "Finger 1", "Finger 2", "Back",
};

std::string_view slot_label(std::string_view slot_name) {
    const std::uint8_t index = slot_index(slot_name);
    // kNoSlot is 255 and fails the bounds test, so a name without a number, such as "Finger", is
    // shown unchanged.
    return index < kSlotLabels.size() ? kSlotLabels[index] : slot_name;
}

// Which classes may use the item; empty when the item names none.
std::string_view class_line(const ItemDef& def) {
    // Material matters only when the weapon type settles nothing. Cloth and items without a
    // material end up with no class line.
    switch (def.weapon_type) {
    case WeaponType::Sword:
    case WeaponType::Shield:
        return "Warrior only";
    case WeaponType::Dagger:
        return "Warrior & Rogue : also Off Hand";
    case WeaponType::Staff:
        return "Warrior & Priest";
    default:
        break;
    }
    switch (def.material) {
    case ArmorMaterial::Leather:
    case ArmorMaterial::Studded:
        return "Warrior & Rogue";
    case ArmorMaterial::Chain:
    case ArmorMaterial::Splint:
    case ArmorMaterial::Plate:
        return "Warrior only";
    default:
        return {};
    }
}

// Seconds per attack, the divisor for DPS. Swords, and tools without a weapon type, take the
// default.
float attack_interval(WeaponType type) {
    switch (type) {
    case WeaponType::Staff:
        return 4.0f;
    case WeaponType::Dagger:
        return 1.5f;
    default:
        return 2.5f;
    }
}

// One decimal exactly as printf writes the float's value, ties included (2.75 -> "2.8", 8.25 -> "8.2").
std::string one_decimal(float value) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.1f", static_cast<double>(value));
    return text.data();
}

std::string str(std::int64_t value) {
    return std::to_string(value);
}

} // namespace

// The detailed form inserts level, dice, DPS and price between the class line and the fixed
// description lines.
std::string item_tooltip(const ItemDef& def, bool detailed) {
    // Sums are widened so that no table row, however edited, can overflow them.
    const std::int64_t bonus = def.damage_bonus;
    const std::int64_t count = def.dice_count;
    const std::int64_t sides = def.dice_sides;
    const bool deals_damage = bonus > 0 || count > 0;

    std::vector<std::string> lines;
    lines.push_back(def.display_name);
    lines.push_back("Type : " + std::string(kind_text(def.kind)));
    if (def.slot) {
        lines.push_back("Slot : " + std::string(def.two_handed ? "Two-Handed" : slot_label(*def.slot)));
    }
    if (def.armor > 0) {
        lines.push_back("Armor : " + str(def.armor));
    }
    if (deals_damage) {
        // Each die shows at least 1, so 2d4 + 6 runs from 6 + 2 = 8 to 6 + 2 * 4 = 14.
        lines.push_back("Damage : " + str(bonus + count) + " - " + str(bonus + count * sides));
    }
    if (const std::string_view classes = class_line(def); !classes.empty()) {
        lines.emplace_back(classes);
    }
    if (detailed) {
        if (def.item_level > 0) {
            lines.push_back("Item Level : " + str(def.item_level));
        }
        if (count > 0) {
            lines.push_back("Dice : " + str(count) + "d" + str(sides) + " + " + str(bonus));
        }
        if (deals_damage) {
            // A die averages (sides + 1) / 2, so 2d4 + 6 has a mean of 5 * 2 * 0.5 + 6 = 11. A
            // sword then shows 11 / 2.5 = 4.4 DPS.
            const float mean =
                static_cast<float>(sides + 1) * static_cast<float>(count) * 0.5f + static_cast<float>(bonus);
            lines.push_back("DPS : " + one_decimal(mean / attack_interval(def.weapon_type)));
        }
        if (const std::int64_t price = item_price(def); price > 0) {
            lines.push_back("Price : " + format_coins(price));
        }
    }
    for (std::string_view line : def.description) {
        lines.emplace_back(line);
    }

    // front() is valid because the name and type lines are added unconditionally.
    std::string text = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        text += '\n';
        text += lines[i];
    }
    return text;
}

std::string dice_text(std::span<const DicePair> dice) {
    std::string text;
    for (const auto& [count, sides] : dice) {
        // The leading " + " lets the result follow a flat number directly: 2d4 and 1d4 give " +
        // 2d4 + 1d4", and no dice give an empty string.
        text += " + " + std::to_string(count) + "d" + std::to_string(sides);
    }
    return text;
}

} // namespace velmora::rules
