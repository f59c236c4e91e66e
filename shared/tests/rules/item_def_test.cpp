/*
 * Pins the contents and layout of the item table and the lookup by name that returns pointers into
 * it. Rows 0 to 9 are fixed items, compared field by field by index; the rows after them are gear
 * generated per level, checked through samples and through their order. Lookup and table must
 * agree on addresses, since the tests compare row pointers and not copies. An edit to item data or
 * row order therefore has to be matched here.
 */
#include "rules/item_def.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace velmora::rules {
namespace {

TEST(ItemDef, LookupIsExactAndCaseSensitive) {
    const ItemDef* bread = item_def("Bread");
    ASSERT_NE(bread, nullptr);
    // Compares addresses: the lookup has to return the table's own row, and Bread has to be the
    // first one.
    EXPECT_EQ(bread, &item_table()[0]);
    // Each entry is a near miss: wrong case, extra space, space for underscore, a level above the
    // highest, or a trailing newline. None may be trimmed or normalised into a match.
    for (const char* miss :
         {"bread", "Bread ", " Bread", "BREAD", "", "Copper Coin", "Staff_21", "Staff_20\n"}) {
        EXPECT_EQ(item_def(miss), nullptr) << '"' << miss << '"';
    }
    // A name with an embedded NUL is a different text, not a prefix match.
    EXPECT_EQ(item_def(std::string_view("Bread\0x", 7)), nullptr);
}

TEST(ItemDef, TableShape) {
    const auto table = item_table();
    // 10 fixed items plus 5 levels (4, 8, 12, 16, 20) of 41 generated pieces: 10 + 5 * 41 = 215.
    ASSERT_EQ(table.size(), 215u);
    EXPECT_EQ(table[10].name, "Cloth_Head_04");
    EXPECT_EQ(table.back().name, "Staff_20");

    std::set<std::string> names;
    for (const ItemDef& def : table) {
        // insert reports false in second when the name is already in the set, so a repeated name
        // fails here with its text.
        EXPECT_TRUE(names.insert(def.name).second) << "duplicate " << def.name;
        // Looking up each row by its own name must lead back to that same row, which proves that
        // every row can be reached.
        EXPECT_EQ(item_def(def.name), &def) << def.name;
        // Holds for items without dice too: their dice_count is 0 while the sides stay 4.
        EXPECT_EQ(def.dice_sides, 4) << def.name;
        EXPECT_EQ(def.health_bonus, 0) << def.name;
    }
}

TEST(ItemDef, RowsAreStableAcrossCalls) {
    const ItemDef* first = item_def("Sword_12");
    ASSERT_NE(first, nullptr);
    // Repeated calls give the same address, so a row pointer can be kept and compared by identity
    // instead of by name.
    EXPECT_EQ(item_def("Sword_12"), first);
    EXPECT_EQ(item_table().data(), item_table().data());
}

// Expected values for one fixed item. The rows below are filled by position, so the field order
// here must match the order of their values. An empty slot means the item cannot be worn, and an
// empty use_action means it has none.
struct FixedRow {
    std::size_t index;
    const char* name;
    const char* display_name;
    const char* icon;
    ItemKind kind;
    std::optional<std::string_view> slot;
    std::optional<std::string_view> use_action;
    std::int32_t stack_size;
    std::int32_t damage_bonus;
    std::int32_t dice_count;
    bool stackable;
    std::vector<std::string_view> description;
};

TEST(ItemDef, FixedItems) {
    // Icons follow no single rule here, so each is spelled out: the tools use lower case, Stone_01
    // and Log_01 keep their name, and the deeds drop the underscore.
    const std::vector<FixedRow> rows = {
        {0,
         "Bread",
         "Bread",
         "Bread",
         ItemKind::Food,
         std::nullopt,
         "food_buff",
         20,
         0,
         0,
         true,
         {"Restores 2 HP/s for 60s. Buff stops on combat."}},
        {1,
         "Cheese",
         "Cheese",
         "Cheese",
         ItemKind::Food,
         std::nullopt,
         "food_buff",
         20,
         0,
         0,
         true,
         {"Restores 4 HP/s for 60s. Buff stops on combat."}},
        {2,
         "GoldCoin",
         "GoldCoin",
         "GoldCoin",
         ItemKind::Currency,
         std::nullopt,
         std::nullopt,
         100,
         0,
         0,
         true,
         {"Shiny!", "Right-click : convert the stack to copper (1:1)."}},
        {3,
         "Pickaxe_01",
         "Pickaxe",
         "pickaxe_01",
         ItemKind::Equipment,
         "MainHand",
         std::nullopt,
         1,
         3,
         1,
         false,
         {}},
        {4, "Axe_01", "Axe", "axe_01", ItemKind::Equipment, "MainHand", std::nullopt, 1, 3, 1, false, {}},
        {5,
         "Stone_01",
         "Stone",
         "Stone_01",
         ItemKind::Material,
         std::nullopt,
         std::nullopt,
         99,
         0,
         0,
         true,
         {"Mined from boulders."}},
        {6,
         "Log_01",
         "Log",
         "Log_01",
         ItemKind::Material,
         std::nullopt,
         std::nullopt,
         99,
         0,
         0,
         true,
         {"Chopped from trees."}},
        {7,
         "House_Deed",
         "House Deed",
         "HouseDeed",
         ItemKind::Deed,
         std::nullopt,
         "place_house",
         1,
         0,
         0,
         false,
         {"Right-click, then click a spot.", "2x3 on grass, next to a road.", "+2 character slots."}},
        {8,
         "Chapel_Deed",
         "Chapel Deed",
         "ChapelDeed",
         ItemKind::Deed,
         std::nullopt,
         "place_house",
         1,
         0,
         0,
         false,
         {"Right-click, then click a spot.", "4x6 on grass, next to a road.", "No extra character slots."}},
        {9,
         "Tavern_Deed",
         "Tavern Deed",
         "TavernDeed",
         ItemKind::Deed,
         std::nullopt,
         "place_house",
         1,
         0,
         0,
         false,
         {"Right-click, then click a spot.", "7x4 on grass, next to a road.", "No extra character slots."}},
    };
    for (const FixedRow& row : rows) {
        // Adds the item name to any failure in this pass, since the checks below do not print it
        // themselves.
        SCOPED_TRACE(row.name);
        const ItemDef& def = item_table()[row.index];
        EXPECT_EQ(def.name, row.name);
        EXPECT_EQ(def.display_name, row.display_name);
        EXPECT_EQ(def.icon, row.icon);
        EXPECT_EQ(def.kind, row.kind);
        EXPECT_EQ(def.slot, row.slot);
        EXPECT_EQ(def.use_action, row.use_action);
        EXPECT_EQ(def.stack_size, row.stack_size);
        EXPECT_EQ(def.damage_bonus, row.damage_bonus);
        EXPECT_EQ(def.dice_count, row.dice_count);
        EXPECT_EQ(def.stackable, row.stackable);
        EXPECT_EQ(def.description, row.description);
        // Each fixed item is a family of its own, numbered by its table index; generated gear
        // shares the number after them, 10.
        EXPECT_EQ(def.family, row.index);
        // The fields from here on are the same for all ten fixed items, so they are checked once
        // instead of being repeated in each row. Even the pickaxe and the axe, which deal damage,
        // have level 0 and no weapon type.
        EXPECT_EQ(def.item_level, 0);
        EXPECT_EQ(def.armor, 0);
        EXPECT_EQ(def.material, ArmorMaterial::None);
        EXPECT_EQ(def.weapon_type, WeaponType::None);
        EXPECT_FALSE(def.two_handed);
    }
}

// Expected values for one generated piece. The slot is a plain string, not an optional, because
// each sample has one. Fields that are equal for all samples are checked in the loop and left out
// here.
struct GearRow {
    const char* name;
    const char* display_name;
    const char* icon;
    const char* slot;
    std::int32_t level;
    std::int32_t armor;
    std::int32_t damage_bonus;
    std::int32_t dice_count;
    ArmorMaterial material;
    WeaponType weapon_type;
    bool two_handed;
};

TEST(ItemDef, GeneratedGearSamples) {
    using enum ArmorMaterial;
    // Both enums have a None, so only the material names are imported; the weapon one gets this
    // lower-case alias to keep the two apart.
    const WeaponType none = WeaponType::None;
    // The level sets the first word of the display name, from Simple at 4 through Sturdy, Fine and
    // Superior to Masterwork at 20. Weapons roll half their level in dice, and swords and staffs
    // add 1.5 times the level: Sword_08 has 4 dice and +12, Staff_20 has 10 dice and +30, while
    // Dagger_16 has 8 dice and no bonus.
    const std::vector<GearRow> rows = {
        {"Cloth_Head_04", "Simple Cloth Hood", "cloth_head_04", "Head", 4, 2, 0, 0, Cloth, none, false},
        {"Studded_Chest_12", "Fine Studded Leather Vest", "studded_chest_12", "Chest", 12, 36, 0, 0, Studded,
         none, false},
        {"Leather_Wrists_08", "Sturdy Leather Bands", "leather_wrists_08", "Wrists", 8, 8, 0, 0, Leather,
         none, false},
        {"Chain_Hands_16", "Superior Chainmail Gauntlets", "chain_hands_16", "Hands", 16, 40, 0, 0, Chain,
         none, false},
        {"Splint_Feet_20", "Masterwork Splint Mail Sabatons", "splint_feet_20", "Feet", 20, 70, 0, 0, Splint,
         none, false},
        {"Plate_Head_08", "Sturdy Plate Greathelm", "plate_head_08", "Head", 8, 40, 0, 0, Plate, none, false},
        {"Plate_Chest_20", "Masterwork Plate Cuirass", "plate_chest_20", "Chest", 20, 120, 0, 0, Plate, none,
         false},
        {"Cloak_04", "Simple Cloak", "cloak_04", "Back", 4, 4, 0, 0, None, none, false},
        {"Shield_20", "Masterwork Shield", "shield_20", "OffHand", 20, 160, 0, 0, None, WeaponType::Shield,
         false},
        {"Sword_08", "Sturdy Sword", "sword_08", "MainHand", 8, 0, 12, 4, None, WeaponType::Sword, false},
        {"Dagger_16", "Superior Dagger", "dagger_16", "MainHand", 16, 0, 0, 8, None, WeaponType::Dagger,
         false},
        {"Staff_20", "Masterwork Staff", "staff_20", "MainHand", 20, 0, 30, 10, None, WeaponType::Staff,
         true},
    };
    for (const GearRow& row : rows) {
        SCOPED_TRACE(row.name);
        const ItemDef* def = item_def(row.name);
        // Stops the test on a missing item, because the checks below dereference the pointer.
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->display_name, row.display_name);
        EXPECT_EQ(def->icon, row.icon);
        EXPECT_EQ(def->slot, std::optional<std::string_view>(row.slot));
        EXPECT_EQ(def->item_level, row.level);
        EXPECT_EQ(def->armor, row.armor);
        EXPECT_EQ(def->damage_bonus, row.damage_bonus);
        EXPECT_EQ(def->dice_count, row.dice_count);
        EXPECT_EQ(def->dice_sides, 4);
        EXPECT_EQ(def->material, row.material);
        EXPECT_EQ(def->weapon_type, row.weapon_type);
        // A staff is marked by this flag alone; its slot is still "MainHand", so code that cares
        // about the off hand cannot rely on the slot.
        EXPECT_EQ(def->two_handed, row.two_handed);
        EXPECT_EQ(def->kind, ItemKind::Equipment);
        EXPECT_EQ(def->family, 10);
        EXPECT_EQ(def->stack_size, 1);
        EXPECT_FALSE(def->stackable);
        EXPECT_FALSE(def->use_action);
        EXPECT_TRUE(def->description.empty());
    }
}

TEST(ItemDef, GeneratedGearOrderWithinALevel) {
    // Per level: 36 armour pieces (material outer, slot inner), then cloak, shield, sword, dagger, staff.
    const auto table = item_table();
    // The first 10 skips the fixed items; the second number is the position within level 4.
    EXPECT_EQ(table[10 + 1].name, "Cloth_Chest_04");
    EXPECT_EQ(table[10 + 6].name, "Leather_Head_04");
    // The last armour piece: 6 materials times 6 slots fill positions 0 to 35.
    EXPECT_EQ(table[10 + 35].name, "Plate_Wrists_04");
    EXPECT_EQ(table[10 + 36].name, "Cloak_04");
    EXPECT_EQ(table[10 + 37].name, "Shield_04");
    EXPECT_EQ(table[10 + 38].name, "Sword_04");
    EXPECT_EQ(table[10 + 39].name, "Dagger_04");
    EXPECT_EQ(table[10 + 40].name, "Staff_04");
    // Position 41 is the first piece of the next level, so a level spans 41 rows.
    EXPECT_EQ(table[10 + 41].name, "Cloth_Head_08");
}

TEST(ItemDef, KindText) {
    EXPECT_EQ(kind_text(ItemKind::Food), "Food");
    EXPECT_EQ(kind_text(ItemKind::Currency), "Currency");
    EXPECT_EQ(kind_text(ItemKind::Equipment), "Equipment");
    EXPECT_EQ(kind_text(ItemKind::Material), "Material");
    EXPECT_EQ(kind_text(ItemKind::Deed), "Deed");
    // A value outside the named kinds gives empty text.
    EXPECT_EQ(kind_text(static_cast<ItemKind>(5)), "");
}

} // namespace
} // namespace velmora::rules
