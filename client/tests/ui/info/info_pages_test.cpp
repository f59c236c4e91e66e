// The info pages' facts: each monster, class and building page against the shared rules, and the
// entry names.
#include "map/house_footprint.hpp"
#include "rules/mob_rules.hpp"
#include "ui/screens/info/info_entries.hpp"
#include "ui/screens/info/info_page_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::client {
namespace {

using proto::HouseKind;
using proto::MobKind;

// One expected page. The name serves as trace text and as the expected display name; rows are
// compared as a whole, so a missing, extra or reordered row fails. A row with an empty value is a
// heading, and one with an empty label carries text of its own.
struct PageCase {
    const char* name;
    InfoEntry entry;
    std::vector<PageRow> rows;
    std::string note;
};

TEST(InfoPages, EachPageHoldsItsRowsAndNote) {
    // The average is the middle of the coin range times the chance: 1.5 x 0.40 = 0.60 for the
    // Skeleton, 4 x 0.65 = 2.60 for the Orc, 17.5 x 1.00 = 17.50 for the Lich. A change to a
    // monster's loot has to change both of its rows here.
    const std::vector<PageCase> cases{
        {"Skeleton",
         mob_entry(MobKind::Skeleton),
         {{"Health", "35"},
          {"Experience", "20"},
          {"Damage", "1 + 1d4"},
          {"Loot", ""},
          {"", "Copper Coin x1-2  40%"},
          {"Avg gold / kill", "0.60"}},
         ""},
        {"Orc",
         mob_entry(MobKind::Orc),
         {{"Health", "100"},
          {"Experience", "90"},
          {"Damage", "4 + 1d5"},
          {"Loot", ""},
          {"", "Copper Coin x2-6  65%"},
          {"Avg gold / kill", "2.60"}},
         ""},
        {"Lich",
         mob_entry(MobKind::Lich),
         {{"Health", "640"},
          {"Experience", "810"},
          {"Damage", "17 + 1d24"},
          {"Loot", ""},
          {"", "Copper Coin x10-25  100%"},
          {"Avg gold / kill", "17.50"}},
         ""},
        // Strength 5 already earns one strength die under the damage rule.
        {"Warrior",
         class_entry("Warrior"),
         {{"Starting values", ""},
          {"  Strength", "5"},
          {"  Vitality", "5"},
          {"  Health", "50"},
          {"  Damage", "5 + 1d4"},
          {"Per level", ""},
          {"  Strength", "+1"},
          {"  Vitality", "+1"},
          {"  Health", "+10"},
          {"", "Heal to full"},
          {"Unlock", "Always available"}},
         ""},
        {"Chapel",
         building_entry(HouseKind::Chapel),
         {{"Footprint", "4 x 6 tiles"},
          {"Cost (deed)", "150 Log + 500 Stone"},
          {"Benefit", "Unlocks the Priest class for the whole server"},
          {"Placement", "Grass, next to a road"},
          {"Rotate", "R — south or east"}},
         "Demolish refunds 40% (owner only)."},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const EntryPage page = entry_page(c.entry);
        EXPECT_EQ(page.rows, c.rows);
        EXPECT_EQ(page.note, c.note);
        EXPECT_EQ(entry_display_name(c.entry), c.name);
    }
}

// The rows that differ between the classes and between the buildings.
TEST(InfoPages, ClassesAndBuildingsDifferWhereTheirRulesDo) {
    // Checks a single row by its index from zero, where a full page would mostly repeat the rows
    // above. On a class page row 10 is the last one, "Unlock"; on a building page rows 0 to 2 are
    // footprint, cost and benefit.
    struct Case {
        InfoEntry entry;
        std::size_t row;
        PageRow expected;
        std::string note;
    };
    const std::vector<Case> cases{
        {class_entry("Priest"),
         10,
         {"Unlock", "Needs a Chapel on this server"},
         "Plays like the Warrior for now."},
        {class_entry("Rogue"),
         10,
         {"Unlock", "Needs a Tavern on this server"},
         "Plays like the Warrior for now."},
        {building_entry(HouseKind::House),
         0,
         {"Footprint", "2 x 3 tiles"},
         "Demolish refunds 40% (owner only)."},
        {building_entry(HouseKind::House),
         1,
         {"Cost (deed)", "100 Log + 40 Stone"},
         "Demolish refunds 40% (owner only)."},
        {building_entry(HouseKind::House),
         2,
         {"Benefit", "+2 character slots (per house)"},
         "Demolish refunds 40% (owner only)."},
        {building_entry(HouseKind::Tavern),
         0,
         {"Footprint", "7 x 4 tiles"},
         "Demolish refunds 40% (owner only)."},
        {building_entry(HouseKind::Tavern),
         1,
         {"Cost (deed)", "350 Log + 100 Stone"},
         "Demolish refunds 40% (owner only)."},
        {building_entry(HouseKind::Tavern),
         2,
         {"Benefit", "Unlocks the Rogue class for the whole server"},
         "Demolish refunds 40% (owner only)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(entry_display_name(c.entry) + " row " + std::to_string(c.row));
        const EntryPage page = entry_page(c.entry);
        // Guards the index below: a page that is too short ends the test instead of reading past
        // its rows.
        ASSERT_GT(page.rows.size(), c.row);
        EXPECT_EQ(page.rows[c.row], c.expected);
        EXPECT_EQ(page.note, c.note);
    }
}

// Every monster page follows the shared monster rules, and every building page the footprint rule.
TEST(InfoPages, EveryMonsterAndBuildingFollowsTheSharedRules) {
    // Listed in the order of the MobKind values, because the loop index is cast to the kind. A new
    // or moved kind needs the same change here.
    const char* names[] = {"Skeleton", "Goblin",       "Orc",         "Ghoul",
                           "Troll",    "Stone Golem",  "Banshee",     "Shadow Stalker",
                           "Minotaur", "Death Knight", "Frost Giant", "Lich"};
    const std::vector<InfoEntry> mobs = tab_entries(InfoTab::Mobs);
    // Must hold before the loop, which indexes the names with the same counter.
    ASSERT_EQ(mobs.size(), 12u);
    for (std::size_t k = 0; k < mobs.size(); ++k) {
        SCOPED_TRACE(names[k]);
        const auto kind = static_cast<MobKind>(k);
        EXPECT_EQ(entry_display_name(mobs[k]), names[k]);
        const EntryPage page = entry_page(mobs[k]);
        const auto loot = rules::mob_loot(kind);
        // Five fixed rows and one per loot entry: health, experience, damage and the loot heading
        // come before the loot, the average after it. The Skeleton with one entry has 6.
        ASSERT_EQ(page.rows.size(), 5 + loot.size());
        EXPECT_EQ(page.rows[2], (PageRow{"Damage", rules::damage_text(kind)}));
        // rfind from position 0 returns 0 only if the value starts with the text, so this tests
        // the prefix: item name, then " x". Row 4 is the first loot row, and the check needs every
        // monster to have at least one entry.
        EXPECT_EQ(page.rows[4].value.rfind(std::string(loot[0].item) + " x", 0), 0u) << page.rows[4].value;
    }
    const std::vector<InfoEntry> buildings = tab_entries(InfoTab::Buildings);
    ASSERT_EQ(buildings.size(), 3u);
    for (std::size_t k = 0; k < buildings.size(); ++k) {
        SCOPED_TRACE(k);
        // The page states the size of the unrotated building. The tab must list buildings in the
        // order of the HouseKind values for the cast to pick the matching one.
        const auto size = map::house_footprint(static_cast<HouseKind>(k), proto::Facing::Unrotated);
        EXPECT_EQ(entry_page(buildings[k]).rows[0].value,
                  std::to_string(size.w) + " x " + std::to_string(size.h) + " tiles");
    }
}

TEST(InfoPages, EntryListsAndTheirFirstEntries) {
    EXPECT_EQ(tab_entries(InfoTab::Classes),
              (std::vector<InfoEntry>{class_entry("Warrior"), class_entry("Rogue"), class_entry("Priest")}));
    // Models have no fixed list, so there is no first entry either and the kind below stays None.
    EXPECT_TRUE(tab_entries(InfoTab::Models).empty());
    EXPECT_EQ(first_tab_entry(InfoTab::Mobs), mob_entry(MobKind::Skeleton));
    EXPECT_EQ(first_tab_entry(InfoTab::Classes), class_entry("Warrior"));
    EXPECT_EQ(first_tab_entry(InfoTab::Buildings), building_entry(HouseKind::House));
    EXPECT_EQ(first_tab_entry(InfoTab::Models).kind, InfoEntryKind::None);
    // The index does not enter the name; a model entry alone yields just this general word.
    EXPECT_EQ(entry_display_name(InfoEntry::model(3)), "model");
}

TEST(InfoPages, OutOfRangeKindsShowNothingAndUnknownCostItemsTheirRawName) {
    InfoEntry beyond = mob_entry(MobKind::Lich);
    // The twelve monsters have codes 0 to 11, so 12 is the first one out of range. It is written
    // straight into the entry because mob_entry takes a MobKind.
    beyond.code = 12;
    EXPECT_EQ(entry_display_name(beyond), "");
    EXPECT_TRUE(entry_page(beyond).rows.empty());
    InfoEntry no_building = building_entry(HouseKind::Tavern);
    // With three buildings, codes 0 to 2 are valid and 3 is the first beyond them.
    no_building.code = 3;
    EXPECT_TRUE(entry_page(no_building).rows.empty());
    // "Log_01" has a display name and becomes "Log"; "Moon_Rock" has none and is printed as it is,
    // so an unknown item stays visible in the cost.
    EXPECT_EQ(deed_cost_text({{3, "Log_01"}, {7, "Moon_Rock"}}), "3 Log + 7 Moon_Rock");
}

} // namespace
} // namespace velmora::client
