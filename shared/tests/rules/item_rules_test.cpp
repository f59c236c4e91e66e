/*
 * Covers the rules derived from an item's table row: which equipment slots it fits, where it sorts
 * and what it costs. Slot numbers link the first two, because an equippable item sorts by its
 * slot. The tests go by name for real items and use hand-made or altered ItemDef values for cases
 * the table does not offer, such as rings and odd levels.
 */
#include "rules/item_rules.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace velmora::rules {
namespace {

TEST(SlotIndex, NamesAndUnknowns) {
    // 255 stands for an unknown slot name. "Finger" is among the unknown ones because the slots
    // themselves are Finger1 and Finger2.
    const std::vector<std::pair<const char*, int>> cases = {
        {"MainHand", 0}, {"OffHand", 1},    {"Head", 2},        {"Neck", 3},    {"Chest", 4},    {"Legs", 5},
        {"Feet", 6},     {"Wrists", 7},     {"Hands", 8},       {"Finger1", 9}, {"Finger2", 10}, {"Back", 11},
        {"Finger", 255}, {"mainhand", 255}, {"Main Hand", 255}, {"", 255},      {"Back ", 255},
    };
    for (const auto& [name, index] : cases) {
        EXPECT_EQ(slot_index(name), index) << name;
    }
}

TEST(EquipSlots, ByItemName) {
    using Slots = std::vector<std::uint8_t>;
    // The braces make a list holding the single index 0, not an empty or zero-length vector.
    EXPECT_EQ(equip_slots("Pickaxe_01"), Slots{0});
    EXPECT_EQ(equip_slots("Shield_04"), Slots{1});
    EXPECT_EQ(equip_slots("Leather_Wrists_08"), Slots{7});
    EXPECT_EQ(equip_slots("Cloak_20"), Slots{11});
    EXPECT_EQ(equip_slots("Plate_Hands_12"), Slots{8});
    EXPECT_EQ(equip_slots("Bread"), std::nullopt);      // not equipment
    EXPECT_EQ(equip_slots("House_Deed"), std::nullopt); // not equipment
    EXPECT_EQ(equip_slots("NoSuchItem"), std::nullopt);
}

TEST(EquipSlots, FingerItemFitsBothRingSlotsAndUnknownSlotsFitNone) {
    ItemDef ring;
    ring.kind = ItemKind::Equipment;
    ring.slot = "Finger";
    // "Finger" is no slot name itself but expands to both ring slots, in ascending order.
    EXPECT_EQ(equip_slots(ring), (std::vector<std::uint8_t>{9, 10}));

    ItemDef odd = ring;
    odd.slot = "Tail";
    EXPECT_EQ(equip_slots(odd), std::nullopt);

    ItemDef slotless = ring;
    slotless.slot.reset();
    EXPECT_EQ(equip_slots(slotless), std::nullopt);

    // The slot is still "Finger" here, so this shows that the kind is checked as well: only
    // equipment can be worn.
    ItemDef worn_food = ring;
    worn_food.kind = ItemKind::Food;
    EXPECT_EQ(equip_slots(worn_food), std::nullopt);
}

TEST(ItemSortKey, Examples) {
    // Equipment sorts at 10 plus its slot index, so Head (2) gives 12 and Back (11) gives 21.
    // Bread comes first with 1, the other listed items that cannot be worn share 2, and unknown
    // names go last with 999.
    const std::vector<std::pair<const char*, int>> cases = {
        {"Bread", 1},
        {"Cheese", 2},
        {"GoldCoin", 2},
        {"House_Deed", 2},
        {"Log_01", 2},
        {"Pickaxe_01", 10},
        {"Shield_08", 11},
        {"Plate_Head_08", 12},
        {"Cloth_Chest_04", 14},
        {"Chain_Legs_16", 15},
        {"Splint_Feet_20", 16},
        {"Leather_Wrists_04", 17},
        {"Studded_Hands_12", 18},
        {"Cloak_04", 21},
        {"NotAnItem", 999},
        {"bread", 999},
        {"", 999},
    };
    for (const auto& [name, key] : cases) {
        EXPECT_EQ(item_sort_key(name), key) << name;
    }
}

TEST(ItemPrice, ListedPrices) {
    // Prices are in copper. Weapons of one level differ by type: at level 4 a dagger costs 10, a
    // sword 15 and a staff 20. Armour scales with its points: Plate_Chest_20 has 120, so 15000 *
    // 120 / 60 = 30000.
    const std::vector<std::pair<const char*, std::int64_t>> cases = {
        {"Sword_04", 15},
        {"Dagger_04", 10},
        {"Staff_04", 20},
        {"Shield_04", 26},
        {"Cloak_04", 10},
        {"Cloth_Head_04", 2},
        {"Plate_Chest_04", 20},
        {"Shield_08", 266},
        {"Plate_Chest_20", 30000},
        {"Shield_20", 40000},
        {"Sword_20", 22500},
        // base * armour / (3L) to the nearest: 100 * 16 / 24 = 66.7 -> 67; 10 * 6 / 12 = 5.
        {"Studded_Head_08", 67},
        {"Leather_Head_04", 5},
        {"Cloth_Chest_04", 5},
    };
    for (const auto& [name, price] : cases) {
        const ItemDef* def = item_def(name);
        ASSERT_NE(def, nullptr) << name;
        EXPECT_EQ(item_price(*def), price) << name;
    }
}

TEST(ItemPrice, FixedItemsAndOddLevelsHaveNoPrice) {
    for (const ItemDef& def : item_table().first(10)) {
        EXPECT_EQ(item_price(def), 0) << def.name;
    }
    // Works on a copy, so the shared table row keeps its level.
    ItemDef odd = *item_def("Sword_04");
    // Levels between or beyond the generated ones give 0; they are not rounded to a neighbouring
    // level.
    for (std::int32_t level : {-4, 0, 3, 5, 24, 2147483647}) {
        odd.item_level = level;
        EXPECT_EQ(item_price(odd), 0) << level;
    }
}

TEST(ItemPrice, EveryGeneratedItemHasAPrice) {
    for (const ItemDef& def : item_table().subspan(10)) {
        EXPECT_GT(item_price(def), 0) << def.name;
    }
}

} // namespace
} // namespace velmora::rules
