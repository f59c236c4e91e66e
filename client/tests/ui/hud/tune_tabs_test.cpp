// The Tune window's tabs made from the equipment, the selection kept valid, and the grips in effect
// for held items and worn pieces.
#include "ui/hud/tuning/tune_tabs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::client::testing {
namespace {

// Checks the tab and grip lookup functions directly, without a HUD or any frames. Equipment maps
// go through tune_tab_list, and the resulting lists are compared by label or by whole entry, then
// handed to valid_tune_tab to see which selection survives. The grip tests start from the built-in
// tables and check the order of fallbacks: an item's own entry first, then the default of its slot
// or hand. Most tests are tables of cases, with SCOPED_TRACE naming the one that failed.
std::vector<std::string> labels(const std::vector<TuneEntry>& list) {
    std::vector<std::string> out;
    for (const TuneEntry& entry : list) {
        out.push_back(entry.label);
    }
    return out;
}

TEST(TuneTabs, TheListFollowsTheEquipmentInItsFixedOrder) {
    struct Case {
        const char* name;
        proto::EquipmentMap equipment;
        std::vector<std::string> labels;
    };
    // The expected labels give the fixed order, main hand first and back last, whatever order the
    // map is written in. Neck and fingers have no tab even when they hold known items, and an item
    // without a definition is skipped without disturbing the others.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"only neck and fingers",
         {{"Neck", "Plate_Head_04"}, {"Finger1", "Sword_04"}, {"Finger2", "Sword_08"}},
         {}},
        {"main hand and chest",
         {{"Chest", "Plate_Chest_04"}, {"MainHand", "Axe_01"}},
         {"Main Hand", "Chest"}},
        {"every listed slot",
         {{"Back", "Cloak_04"},
          {"Feet", "Plate_Feet_04"},
          {"Wrists", "Plate_Wrists_04"},
          {"Hands", "Plate_Hands_04"},
          {"Legs", "Plate_Legs_04"},
          {"Chest", "Plate_Chest_04"},
          {"Head", "Plate_Head_04"},
          {"OffHand", "Shield_04"},
          {"MainHand", "Sword_04"}},
         {"Main Hand", "Off Hand", "Head", "Chest", "Legs", "Hands", "Wrists", "Feet", "Back"}},
        {"an unknown item gets no tab", {{"MainHand", "Sword_99"}, {"Head", "Plate_Head_04"}}, {"Head"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(labels(tune_tab_list(c.equipment)), c.labels);
    }
}

TEST(TuneTabs, EntriesCarryTheirTabAndDisplayName) {
    // The off hand's tab kind comes from the item and not from the slot alone: a dagger gives
    // Offhand, a shield gives Shield. Worn tabs carry a slot number, 11 for Back.
    const auto list = tune_tab_list({{"MainHand", "Axe_01"}, {"OffHand", "Dagger_08"}, {"Back", "Cloak_12"}});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], (TuneEntry{"Main Hand", TuneTab::held(HeldHand::Main), "Axe"}));
    EXPECT_EQ(list[1], (TuneEntry{"Off Hand", TuneTab::held(HeldHand::Offhand), "Sturdy Dagger"}));
    EXPECT_EQ(list[2], (TuneEntry{"Back", TuneTab::worn(11), "Fine Cloak"}));
    // A shield in the off hand is another tab than a dagger there.
    EXPECT_EQ(tune_tab_list({{"OffHand", "Shield_04"}}).front().tab, TuneTab::held(HeldHand::Shield));
}

TEST(TuneTabs, TabsAreEqualByKindAndValueAndEveryNoneEqualsNone) {
    // The value is ignored when both kinds are None, so 3 and 9 compare equal; for other kinds
    // both kind and value must match.
    EXPECT_EQ((TuneTab{TuneTabKind::None, 3}), (TuneTab{TuneTabKind::None, 9}));
    EXPECT_FALSE(TuneTab::worn(2) == TuneTab::worn(4));
    EXPECT_FALSE(TuneTab::worn(1) == TuneTab::held(HeldHand::Shield)) << "same value byte, other kind";
    EXPECT_FALSE(TuneTab{} == TuneTab::worn(0));
}

TEST(TuneTabs, TheSelectionStaysWhileListedElseTheFirstTabElseNone) {
    const auto list = tune_tab_list({{"MainHand", "Axe_01"}, {"Head", "Plate_Head_04"}});
    struct Case {
        const char* name;
        TuneTab current;
        std::vector<TuneEntry> list;
        TuneTab expected;
    };
    // A selection is kept only if an equal tab is in the list. When Offhand is selected and the
    // list holds just Shield, the old tab matches nothing and the first entry is taken.
    const Case cases[] = {
        {"listed", TuneTab::worn(2), list, TuneTab::worn(2)},
        {"gone", TuneTab::worn(4), list, TuneTab::held(HeldHand::Main)},
        {"none selected", TuneTab{}, list, TuneTab::held(HeldHand::Main)},
        {"the dagger became a shield", TuneTab::held(HeldHand::Offhand),
         tune_tab_list({{"OffHand", "Shield_04"}}), TuneTab::held(HeldHand::Shield)},
        {"empty list", TuneTab::worn(2), {}, TuneTab{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TuneTab got = valid_tune_tab(c.current, c.list);
        EXPECT_EQ(got.kind, c.expected.kind);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(TuneTabs, TheWornGripIsTheItemsEntryElseTheSlotDefaultElseIdentity) {
    WornGrips worn = default_worn_grips();
    const Grip tuned{{0.3f, 0.2f, 0.1f}, {0.5f, 0, 0}, 1.4f};
    // emplace leaves an existing entry alone, so the first case also relies on the built-in table
    // having none for Cloak_04. Cloak_08 gets no entry and shows the default of the same slot 11.
    worn.grips.emplace("Cloak_04", tuned);
    struct Case {
        const char* item;
        std::uint8_t slot;
        Grip expected;
    };
    const Case cases[] = {
        {"Cloak_04", 11, tuned},
        {"Plate_Chest_04", 4, Grip{{-0.01f, 0.23f, 0.0f}, {0, 0, 0}, 1.05f}},
        {"Plate_Legs_08", 5, Grip{{0.14f, -0.42f, 0.0f}, {0, 0, 0}, 1.0f}},
        {"Cloak_08", 11, Grip{{0.0f, 0.16f, -0.16f}, {0, 0, 0}, 1.0f}},
        {"Sword_04", 9, Grip{}}, // a slot without a default: identity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(worn_grip_lookup(worn, c.item, c.slot), c.expected);
    }
}

TEST(TuneTabs, TheHeldGripInEffectUsesTheHandsBoneAndFallback) {
    // The three fallbacks differ only in x (1, 2 and 3), so a failure shows at once which grip was
    // taken by mistake.
    const Grip weapon{{1, 0, 0}, {0, 0, 0}, 1};
    const Grip shield{{2, 0, 0}, {0, 0, 0}, 1};
    const Grip dagger{{3, 0, 0}, {0, 0, 0}, 1};
    const FallbackGrips fallbacks{weapon, shield, dagger};
    const HeldGrips held = default_held_grips();
    struct Case {
        const char* item;
        HeldHand hand;
        Grip expected;
    };
    // Staff_04 is found under the shared key "Staff@hand_r", while Axe_01 has a key of its own.
    // Sword_04 has neither and takes the weapon fallback.
    const Case cases[] = {
        {"Axe_01", HeldHand::Main, held.grips.at("Axe_01@hand_r")},
        {"Staff_04", HeldHand::Main, held.grips.at("Staff@hand_r")},
        {"Sword_04", HeldHand::Main, weapon},
        {"Shield_04", HeldHand::Shield, shield},
        {"Dagger_04", HeldHand::Offhand, dagger},
        {"Axe_01", HeldHand::Offhand, dagger}, // its own entry is for the right hand only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(held_grip_in_effect(held, c.item, c.hand, fallbacks), c.expected);
    }
    // The key is the item's name, "@" and the bone. The same item in the other hand therefore has
    // another key, which is why the axe above falls back to the dagger grip in the off hand.
    EXPECT_EQ(held_grip_key("Axe_01", HeldHand::Main), "Axe_01@hand_r");
    EXPECT_EQ(held_grip_key("Shield_04", HeldHand::Shield), "Shield_04@hand_l");
}

} // namespace
} // namespace velmora::client::testing
