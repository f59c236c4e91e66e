/*
 * Pins the loot and damage text that mob_loot and damage_text give for twelve mob kinds, with the
 * expected values written out as literals so a change to the rules shows up here. Two table tests
 * loop over pairs of kind and expected value, and a third casts numbers with no matching kind and
 * expects empty results. Failures print the kind's number.
 */
#include "rules/mob_rules.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::rules {
namespace {

using proto::MobKind;

TEST(MobLoot, OneCopperEntryPerKind) {
    const std::vector<std::pair<MobKind, LootEntry>> cases = {
        {MobKind::Skeleton, {"Copper Coin", 1, 2, 0.4f}},
        {MobKind::Goblin, {"Copper Coin", 1, 3, 0.5f}},
        {MobKind::Orc, {"Copper Coin", 2, 6, 0.65f}},
        {MobKind::Ghoul, {"Copper Coin", 3, 8, 0.75f}},
        {MobKind::Troll, {"Copper Coin", 4, 9, 0.8f}},
        {MobKind::StoneGolem, {"Copper Coin", 5, 12, 0.9f}},
        {MobKind::Banshee, {"Copper Coin", 5, 13, 0.9f}},
        {MobKind::ShadowStalker, {"Copper Coin", 6, 15, 0.95f}},
        {MobKind::Minotaur, {"Copper Coin", 7, 17, 0.95f}},
        {MobKind::DeathKnight, {"Copper Coin", 8, 20, 1.0f}},
        {MobKind::FrostGiant, {"Copper Coin", 9, 22, 1.0f}},
        {MobKind::Lich, {"Copper Coin", 10, 25, 1.0f}},
    };
    for (const auto& [kind, entry] : cases) {
        const auto loot = mob_loot(kind);
        // Stops the test on a wrong size, because the next line indexes loot[0], which an empty
        // list does not have.
        ASSERT_EQ(loot.size(), 1u) << static_cast<int>(kind);
        EXPECT_EQ(loot[0], entry) << static_cast<int>(kind);
    }
}

TEST(DamageText, PerKind) {
    const std::vector<std::pair<MobKind, const char*>> cases = {
        {MobKind::Skeleton, "1 + 1d4"},     {MobKind::Goblin, "2 + 1d5"},
        {MobKind::Orc, "4 + 1d5"},          {MobKind::Ghoul, "5 + 1d8"},
        {MobKind::Troll, "7 + 1d10"},       {MobKind::StoneGolem, "8 + 1d12"},
        {MobKind::Banshee, "10 + 1d14"},    {MobKind::ShadowStalker, "11 + 1d16"},
        {MobKind::Minotaur, "13 + 1d18"},   {MobKind::DeathKnight, "14 + 1d20"},
        {MobKind::FrostGiant, "16 + 1d22"}, {MobKind::Lich, "17 + 1d24"},
    };
    for (const auto& [kind, text] : cases) {
        // EXPECT_EQ compares two raw char pointers by address, so this checks the text only while
        // damage_text returns a string type.
        EXPECT_EQ(damage_text(kind), text) << static_cast<int>(kind);
    }
}

TEST(MobRules, ValuesOutsideTheEnumerationGiveNothing) {
    // The casts bypass the enumerators, so both functions must cope with a value that none of
    // their cases names.
    for (int raw : {12, 200, 255}) {
        const auto kind = static_cast<MobKind>(raw);
        EXPECT_TRUE(mob_loot(kind).empty()) << raw;
        EXPECT_EQ(damage_text(kind), "") << raw;
    }
}

} // namespace
} // namespace velmora::rules
