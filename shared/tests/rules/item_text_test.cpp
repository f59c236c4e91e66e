/*
 * Compares the text shown to players for items and damage dice, line by line and down to the
 * spacing. Most tests fetch a table row by name and build its tooltip in short or detailed form;
 * others fill an ItemDef by hand to reach unusual slots and extreme numbers. One test walks the
 * whole table for layout rules that hold for every item.
 */
#include "rules/item_text.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace velmora::rules {
namespace {

// Uses EXPECT and a fallback return because gtest's ASSERT macros need a function that returns
// void. An unknown name is reported here and yields empty text instead of a null dereference.
std::string tooltip_of(const char* name, bool detailed) {
    const ItemDef* def = item_def(name);
    EXPECT_NE(def, nullptr) << name;
    return def == nullptr ? std::string() : item_tooltip(*def, detailed);
}

struct TooltipCase {
    const char* name;
    bool detailed;
    const char* text;
};

TEST(ItemTooltip, Examples) {
    // The damage range runs from all ones to all fours plus the bonus: 2d4 + 6 gives 8 - 14.
    // Detailed mode adds item level, dice, DPS and price, and leaves out those without a value, so
    // the pickaxe shows neither level nor price. Prices split by hundreds into g, s and c with
    // zero parts dropped: 266 is 2s 66c and 30000 is 3g.
    const std::vector<TooltipCase> cases = {
        {"Sword_04", true,
         "Simple Sword\nType : Equipment\nSlot : Main Hand\nDamage : 8 - 14\nWarrior only\nItem Level : 4\n"
         "Dice : 2d4 + 6\nDPS : 4.4\nPrice : 15c"},
        {"Dagger_04", true,
         "Simple Dagger\nType : Equipment\nSlot : Main Hand\nDamage : 2 - 8\nWarrior & Rogue : also Off "
         "Hand\n"
         "Item Level : 4\nDice : 2d4 + 0\nDPS : 3.3\nPrice : 10c"},
        {"Staff_20", false,
         "Masterwork Staff\nType : Equipment\nSlot : Two-Handed\nDamage : 40 - 70\nWarrior & Priest"},
        {"Plate_Chest_20", true,
         "Masterwork Plate Cuirass\nType : Equipment\nSlot : Chest\nArmor : 120\nWarrior only\nItem Level : "
         "20\n"
         "Price : 3g"},
        // The dice line belongs to every item with dice, the pickaxe included.
        {"Pickaxe_01", true,
         "Pickaxe\nType : Equipment\nSlot : Main Hand\nDamage : 4 - 7\nDice : 1d4 + 3\nDPS : 2.2"},
        {"Pickaxe_01", false, "Pickaxe\nType : Equipment\nSlot : Main Hand\nDamage : 4 - 7"},
        {"Bread", true, "Bread\nType : Food\nRestores 2 HP/s for 60s. Buff stops on combat."},
        {"Bread", false, "Bread\nType : Food\nRestores 2 HP/s for 60s. Buff stops on combat."},
        {"House_Deed", true,
         "House Deed\nType : Deed\nRight-click, then click a spot.\n2x3 on grass, next to a road.\n"
         "+2 character slots."},
        {"GoldCoin", false,
         "GoldCoin\nType : Currency\nShiny!\nRight-click : convert the stack to copper (1:1)."},
        {"Log_01", true, "Log\nType : Material\nChopped from trees."},
        {"Shield_08", true,
         "Sturdy Shield\nType : Equipment\nSlot : Off Hand\nArmor : 64\nWarrior only\nItem Level : 8\nPrice "
         ": 2s 66c"},
        {"Cloth_Head_04", true,
         "Simple Cloth Hood\nType : Equipment\nSlot : Head\nArmor : 2\nItem Level : 4\nPrice : 2c"},
        {"Cloak_16", false, "Superior Cloak\nType : Equipment\nSlot : Back\nArmor : 16"},
        {"Leather_Feet_12", false,
         "Fine Leather Boots\nType : Equipment\nSlot : Feet\nArmor : 12\nWarrior & Rogue"},
        {"Studded_Wrists_04", false,
         "Simple Studded Leather Bracers\nType : Equipment\nSlot : Wrists\nArmor : 8\nWarrior & Rogue"},
        {"Chain_Hands_08", false,
         "Sturdy Chainmail Gauntlets\nType : Equipment\nSlot : Hands\nArmor : 20\nWarrior only"},
        {"Splint_Legs_20", false,
         "Masterwork Splint Mail Greaves\nType : Equipment\nSlot : Legs\nArmor : 80\nWarrior only"},
    };
    for (const TooltipCase& c : cases) {
        EXPECT_EQ(tooltip_of(c.name, c.detailed), c.text) << c.name << (c.detailed ? " detailed" : "");
    }
}

// The damage per second is printed as printf's "%.1f" prints the float: exact ties round to even.
TEST(ItemTooltip, DpsTiesRoundLikePrintf) {
    // DPS is the average hit divided by a time that depends on the weapon. Staff_04 averages 2 *
    // 2.5 + 6 = 11 over 4, a dagger divides by 1.5 and a sword by 2.5, so Sword_20 gives 55 / 2.5
    // = 22.0. The ties 2.75 and 8.25 go to the even digit, 2.8 and 8.2.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Staff_04", "DPS : 2.8"},  // 11 / 4 = 2.75
        {"Staff_08", "DPS : 5.5"},  // 22 / 4
        {"Staff_12", "DPS : 8.2"},  // 33 / 4 = 8.25
        {"Staff_16", "DPS : 11.0"}, // 44 / 4
        {"Staff_20", "DPS : 13.8"}, // 55 / 4 = 13.75
        {"Dagger_20", "DPS : 16.7"}, {"Sword_20", "DPS : 22.0"},
    };
    for (const auto& [name, line] : cases) {
        const std::string text = tooltip_of(name, true);
        // The newlines on both sides force a match of the whole line, so extra digits would fail.
        // This works because a price line follows the DPS in each of these tooltips.
        EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << name << ":\n" << text;
    }
}

TEST(ItemTooltip, ShieldShowsArmourButNoDamageEvenDetailed) {
    const std::string text = tooltip_of("Shield_20", true);
    EXPECT_NE(text.find("Armor : 160"), std::string::npos);
    // A shield has a weapon type but no dice and no bonus, so the weapon lines must stay out.
    for (const char* absent : {"Damage", "Dice", "DPS"}) {
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;
    }
}

TEST(ItemTooltip, NoTrailingNewlineAndNoUseAction) {
    for (const ItemDef& def : item_table()) {
        for (bool detailed : {false, true}) {
            const std::string text = item_tooltip(def, detailed);
            // Must come before back(), which is undefined on an empty string.
            ASSERT_FALSE(text.empty());
            EXPECT_NE(text.back(), '\n') << def.name;
            // A double newline would mean that a skipped line still left its separator behind.
            EXPECT_EQ(text.find("\n\n"), std::string::npos) << def.name;
            // The use_action values are internal identifiers and must not reach the player.
            EXPECT_EQ(text.find("place_house"), std::string::npos) << def.name;
            EXPECT_EQ(text.find("food_buff"), std::string::npos) << def.name;
        }
    }
}

TEST(ItemTooltip, UnknownSlotNameIsShownAsStored) {
    ItemDef ring;
    ring.display_name = "Ring";
    ring.kind = ItemKind::Equipment;
    ring.slot = "Finger";
    // Table slots are reworded for display, such as MainHand to Main Hand; a name without a
    // wording is printed unchanged.
    EXPECT_EQ(item_tooltip(ring, false), "Ring\nType : Equipment\nSlot : Finger");
}

TEST(ItemTooltip, ExtremeFieldsDoNotOverflow) {
    ItemDef def;
    def.display_name = "Huge";
    def.damage_bonus = 2147483647;
    def.dice_count = 2147483647;
    def.dice_sides = 2147483647;
    const std::string text = item_tooltip(def, false);
    // Needs 64-bit arithmetic: the low end is 2147483647 twice, and the high end is 2147483647 *
    // 2147483647 + 2147483647.
    EXPECT_NE(text.find("Damage : 4294967294 - 4611686016279904256"), std::string::npos) << text;
}

TEST(DiceText, Examples) {
    // Each pair brings its own leading " + ", so the text can follow a flat number directly, and
    // no dice add nothing. Negative or zero values are printed as they are.
    const std::vector<std::pair<std::vector<DicePair>, const char*>> cases = {
        {{}, ""},
        {{{1, 4}}, " + 1d4"},
        {{{4, 4}, {2, 4}}, " + 4d4 + 2d4"},
        {{{-1, 0}}, " + -1d0"},
    };
    for (const auto& [dice, text] : cases) {
        EXPECT_EQ(dice_text(dice), text);
    }
}

} // namespace
} // namespace velmora::rules
