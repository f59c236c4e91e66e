/*
 * Checks what a character's equipment map and attributes turn into: the icon of the held item,
 * flat damage with its dice, health, and the item stack built from a name. Item names are resolved
 * by exact spelling, and an unknown one falls back to a neutral result (fist icon, no bonus, no
 * stack). The arithmetic is also driven to both ends of the 32-bit range.
 */
#include "rules/equipment.hpp"
#include "rules/item_stack.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace velmora::rules {
namespace {

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

TEST(MainHandIcon, Examples) {
    // The icon comes from the item found under the exact key "MainHand". An item in the off hand,
    // an unknown item, or a wrongly cased key or name leaves the fist icon.
    const std::vector<std::pair<proto::EquipmentMap, const char*>> cases = {
        {{}, "Fist01"},
        {{{"MainHand", "Pickaxe_01"}}, "pickaxe_01"},
        {{{"MainHand", "Studded_Chest_12"}}, "studded_chest_12"}, // whatever the map says it holds
        {{{"MainHand", "Sword_20"}, {"OffHand", "Shield_20"}}, "sword_20"},
        {{{"OffHand", "Dagger_04"}}, "Fist01"},
        {{{"MainHand", "Excalibur"}}, "Fist01"},
        {{{"MainHand", "sword_20"}}, "Fist01"},
        {{{"mainhand", "Sword_20"}}, "Fist01"},
        {{{"MainHand", ""}}, "Fist01"},
    };
    for (const auto& [equipment, icon] : cases) {
        EXPECT_EQ(main_hand_icon(equipment), icon);
    }
}

struct DamageCase {
    std::int32_t strength;
    proto::EquipmentMap equipment;
    CharacterDamage damage;
};

TEST(CharacterDamage, Examples) {
    // Flat damage is strength plus the bonuses of the held items. Dice follow the order main hand,
    // off hand, strength, where strength gives one d4 per full 5 points and no entry below that.
    // Strength 10 with Sword_08 (+12, 4d4) gives 22 flat, then 4d4 and 2d4; the 2 comes from 10 /
    // 5, not from 22 / 5.
    const std::vector<DamageCase> cases = {
        {5, {}, {5, {{1, 4}}}},
        {4, {}, {4, {}}},
        {10, {{"MainHand", "Sword_08"}}, {22, {{4, 4}, {2, 4}}}},
        {0, {{"MainHand", "Pickaxe_01"}}, {3, {{1, 4}}}},
        // Off hand after main hand; a shield adds neither bonus nor dice.
        {9, {{"OffHand", "Dagger_08"}, {"MainHand", "Sword_04"}}, {15, {{2, 4}, {4, 4}, {1, 4}}}},
        {9, {{"MainHand", "Sword_04"}, {"OffHand", "Shield_12"}}, {15, {{2, 4}, {1, 4}}}},
        // Only the hands count; unknown items add nothing.
        {3, {{"Head", "Sword_20"}, {"MainHand", "Nothing"}}, {3, {}}},
        {-7, {}, {-7, {}}},
        {kIntMin, {}, {kIntMin, {}}},
    };
    for (const DamageCase& c : cases) {
        EXPECT_EQ(character_damage(c.strength, c.equipment), c.damage) << c.strength;
    }
}

TEST(CharacterDamage, HugeStrengthSaturatesInsteadOfOverflowing) {
    const CharacterDamage damage = character_damage(kIntMax, {{"MainHand", "Staff_20"}});
    EXPECT_EQ(damage.flat, kIntMax);
    // The flat sum stops at the maximum although the staff would add 30; the strength dice are
    // still a plain division by 5.
    EXPECT_EQ(damage.dice, (std::vector<DicePair>{{10, 4}, {kIntMax / 5, 4}}));
}

TEST(CharacterHealth, Examples) {
    // Health is ten times vitality, clamped to the 32-bit range. 214748365 is the smallest
    // vitality that clamps: times ten it is 2147483650, three above the maximum.
    const std::vector<std::tuple<std::int32_t, proto::EquipmentMap, std::int32_t>> cases = {
        {0, {}, 0},
        {12, {}, 120},
        {12, {{"Chest", "Plate_Chest_20"}, {"MainHand", "Unknown"}}, 120},
        {-3, {}, -30},
        {kIntMax, {}, kIntMax},
        {kIntMin, {}, kIntMin},
        {214748365, {}, kIntMax},
    };
    for (const auto& [vitality, equipment, health] : cases) {
        EXPECT_EQ(character_health(vitality, equipment), health) << vitality;
    }
}

TEST(MakeItemStack, Examples) {
    const auto coin = make_item_stack("GoldCoin", 1);
    ASSERT_TRUE(coin);
    EXPECT_EQ(*coin, (proto::ItemStack{"GoldCoin", 1, 100, "Currency"}));
    EXPECT_EQ(make_item_stack("Sword_12", 1), (proto::ItemStack{"Sword_12", 1, 1, "Equipment"}));
    EXPECT_EQ(make_item_stack("Bread", 7), (proto::ItemStack{"Bread", 7, 20, "Food"}));
    // The count is copied as given, even when negative; the stack limit and kind text come from
    // the item's table row.
    EXPECT_EQ(make_item_stack("Log_01", -2), (proto::ItemStack{"Log_01", -2, 99, "Material"}));
    EXPECT_EQ(make_item_stack("Chapel_Deed", 1), (proto::ItemStack{"Chapel_Deed", 1, 1, "Deed"}));
    EXPECT_EQ(make_item_stack("Copper Coin", 1), std::nullopt);
    EXPECT_EQ(make_item_stack("goldcoin", 1), std::nullopt);
}

} // namespace
} // namespace velmora::rules
