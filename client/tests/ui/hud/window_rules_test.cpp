// The window manager's rules apart from the ECS: clamping a place so that the title bar stays
// reachable, where a window opens, which windows the flags want, their titles, the auto-close
// distances and the trade chest's fingerprint.
#include "ui/hud/windows/window_place.hpp"
#include "ui/hud/windows/window_rules.hpp"

#include "record_builders.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora::client {
namespace {

// The limits follow from the expected values. At most 64 px of the bar's width, or the whole of a
// narrower window, must stay on screen, and so must the bar's 28 px of height. For a 300 px window
// on 1280 x 720, x runs from 64 - 300 = -236 to 1280 - 64 = 1216, and y from 0 to 720 - 28 = 692.
TEST(KeepTitleReachable, MovesAPlaceTheLeastSoThatTheTitleBarCanBeGrabbed) {
    struct Case {
        const char* name;
        WindowPlace place;
        float width;
        LogicalSize screen;
        WindowPlace expected;
    };
    // NaN compares false with every limit, so a clamp made of comparisons alone could hand it
    // back. The last case expects 0 on both axes instead.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // On a screen too small for both limits the lower one wins. For a 64 px window on a 50 px
    // screen, x may be at least 0 and at most 50 - 64 = -14, and 0 is expected. With a 260 px
    // window the lower limit is -196, so -14 is allowed. The y limit 20 - 28 = -8 gives way to 0
    // in both.
    const Case cases[] = {
        {"inside stays", {400, 200}, 300, {1280, 720}, {400, 200}},
        {"above the top", {400, -50}, 300, {1280, 720}, {400, 0}},
        {"below the bottom keeps the bar", {400, 900}, 300, {1280, 720}, {400, 692}},
        {"past the right keeps 64 px", {1270, 100}, 300, {1280, 720}, {1216, 100}},
        {"past the left keeps 64 px", {-290, 100}, 300, {1280, 720}, {-236, 100}},
        {"partly off on the left is allowed", {-200, 100}, 300, {1280, 720}, {-200, 100}},
        {"a narrow window keeps all of its bar", {-20, 100}, 40, {1280, 720}, {0, 100}},
        {"after the screen shrank", {1500, 1000}, 260, {800, 600}, {736, 572}},
        {"a screen narrower than the kept part", {300, 300}, 260, {50, 20}, {-14, 0}},
        {"a screen narrower than a small window", {30, 10}, 64, {50, 20}, {0, 0}},
        {"not a number", {nan, nan}, 260, {800, 600}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keep_title_reachable(c.place, c.width, c.screen), c.expected);
    }
}

TEST(OpeningPlace, ARememberedPlaceWinsOverTheDefaultAndBothAreKeptOnScreen) {
    WindowPositions positions;
    // Only the vendor has a remembered place, so the other kinds below fall back to their
    // defaults.
    positions.places[WindowKind::Vendor] = WindowPlace{400, 200};
    EXPECT_EQ(opening_place(WindowKind::Vendor, positions, LogicalSize{1920, 1080}), (WindowPlace{400, 200}));
    EXPECT_EQ(opening_place(WindowKind::Player, positions, LogicalSize{1920, 1080}), (WindowPlace{320, 60}));
    EXPECT_EQ(opening_place(WindowKind::Corpse, positions, std::nullopt), (WindowPlace{900, 330}))
        << "an unknown screen size moves nothing";
    // The default (900, 330) is cut to 640 - 64 = 576 and 300 - 28 = 272, by the same limits as a
    // place that was dragged.
    EXPECT_EQ(opening_place(WindowKind::Corpse, positions, LogicalSize{640, 300}), (WindowPlace{576, 272}))
        << "the default place of a large screen, on a small one";
}

TEST(WindowWanted, EachManagedKindFollowsItsOwnFlagAndAdminAndTuneNever) {
    // Every flag is set, those of Admin and Tune too, so a false answer for these two comes from
    // their kind and not from a closed flag.
    HudFlags all;
    all.vendor = "vendor_cloth";
    all.corpse = 4;
    all.house_chest = std::pair{10, 20};
    all.inventory_open = all.player_open = all.trade_chest_open = all.admin_open = all.tune_open = true;
    for (const WindowKind kind : ALL_WINDOW_KINDS) {
        SCOPED_TRACE(static_cast<int>(kind));
        const bool managed = kind != WindowKind::Admin && kind != WindowKind::Tune;
        // The two functions must agree: a kind that is not managed is never wanted, whatever its
        // flag says.
        EXPECT_EQ(window_wanted(kind, all), managed);
        EXPECT_EQ(is_managed(kind), managed);
        // Default flags ask for no window at all, so nothing opens unless something sets a flag.
        EXPECT_FALSE(window_wanted(kind, HudFlags{}));
    }
}

TEST(WindowTitle, TheVendorAndCorpseShowTheirNamesFromTheSnapshotElseTheFixedWord) {
    proto::WorldSnapshot world;
    world.npcs.insert_or_assign("vendor_plate", testing::npc_at(0.0f, 0.0f, "Gorm the Smith"));
    proto::CorpseSnapshot corpse;
    corpse.name = "Goblin";
    world.corpses.insert_or_assign(31u, corpse);
    HudFlags flags;
    flags.vendor = "vendor_plate";
    flags.corpse = 31;
    EXPECT_EQ(window_title(WindowKind::Vendor, flags, world), "Gorm the Smith");
    EXPECT_EQ(window_title(WindowKind::Corpse, flags, world), "Goblin");
    EXPECT_EQ(window_title(WindowKind::HouseChest, flags, world), "House Chest");
    // Both flags now name subjects that the snapshot lacks: only "vendor_plate" and corpse 31 were
    // inserted. The titles must fall back to the fixed words and not come out empty.
    flags.vendor = "vendor_cloth";
    flags.corpse = 32;
    EXPECT_EQ(window_title(WindowKind::Vendor, flags, world), "Vendor");
    EXPECT_EQ(window_title(WindowKind::Corpse, flags, world), "Corpse");
}

TEST(WindowTitle, ANameOfAnyLengthIsCutAtACharacterBoundary) {
    proto::WorldSnapshot world;
    world.npcs.insert_or_assign("vendor_plate", testing::npc_at(0.0f, 0.0f, testing::overlong_name()));
    proto::CorpseSnapshot corpse;
    corpse.name = testing::overlong_name();
    world.corpses.insert_or_assign(31u, corpse);
    HudFlags flags;
    flags.vendor = "vendor_plate";
    flags.corpse = 31;
    // Both kinds are held to the same shortened text, so vendor and corpse names must be cut by
    // the same rule.
    EXPECT_EQ(window_title(WindowKind::Vendor, flags, world), testing::overlong_name_shown());
    EXPECT_EQ(window_title(WindowKind::Corpse, flags, world), testing::overlong_name_shown());
}

// One vendor, one corpse and one house, each at a known position. The trade chest needs no entry
// here, because its reach is measured from a fixed spot: the cases below put it at (162.5, 502.5).
class AutoClose : public ::testing::Test {
  protected:
    AutoClose() {
        world.npcs.insert_or_assign("vendor_cloth", testing::npc_at(100.0f, 200.0f));
        proto::CorpseSnapshot corpse;
        corpse.pos = {50.0f, 60.0f};
        world.corpses.insert_or_assign(7u, corpse);
        world.houses.push_back(testing::house_at(30, 40));
    }
    proto::WorldSnapshot world;
};

TEST_F(AutoClose, EachContainerWindowClosesJustBeyondItsReach) {
    struct Case {
        const char* name;
        HudFlags flags;
        std::optional<proto::GroundPos> own;
        bool closed;
    };
    HudFlags vendor;
    vendor.vendor = "vendor_cloth";
    // Each "gone" flag names a subject that the fixture's snapshot lacks, to tell a missing
    // subject from one that is too far away.
    HudFlags gone_vendor;
    gone_vendor.vendor = "vendor_plate";
    HudFlags chest;
    chest.trade_chest_open = true;
    HudFlags corpse;
    corpse.corpse = 7;
    HudFlags gone_corpse;
    gone_corpse.corpse = 8;
    HudFlags house;
    house.house_chest = std::pair{30, 40};
    HudFlags gone_house;
    gone_house.house_chest = std::pair{31, 40};
    // The kinds differ when something is unknown. Without an own position the vendor and a present
    // corpse stay open, while the trade chest and the house close. When the subject is missing
    // from the snapshot the vendor still stays open, while the corpse and the house close. A
    // change to one kind's rule must not be carried over to the others.
    const Case cases[] = {
        {"vendor at 9.9", vendor, proto::GroundPos{109.9f, 200.0f}, false},
        {"vendor at 10.5", vendor, proto::GroundPos{110.5f, 200.0f}, true},
        {"vendor without own position", vendor, std::nullopt, false},
        {"vendor missing from the snapshot", gone_vendor, proto::GroundPos{0.0f, 0.0f}, false},
        {"trade chest at 6.0", chest, proto::GroundPos{162.5f, 508.5f}, false},
        {"trade chest at 6.1", chest, proto::GroundPos{168.6f, 502.5f}, true},
        {"trade chest without own position", chest, std::nullopt, true},
        {"corpse at 5.9", corpse, proto::GroundPos{50.0f, 65.9f}, false},
        {"corpse at 6.2", corpse, proto::GroundPos{56.2f, 60.0f}, true},
        {"corpse without own position", corpse, std::nullopt, false},
        {"corpse gone without own position", gone_corpse, std::nullopt, true},
        {"house at 10", house, proto::GroundPos{40.0f, 40.0f}, false},
        {"house at 10.2", house, proto::GroundPos{30.0f, 50.2f}, true},
        {"house without own position", house, std::nullopt, true},
        {"house gone", gone_house, proto::GroundPos{31.0f, 40.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The call clears flags in place, so each case works on a copy of its own.
        HudFlags flags = c.flags;
        EXPECT_EQ(close_windows_out_of_reach(flags, c.own, world), c.closed);
        // Each case opens exactly one window, so the returned value and the flags must tell the
        // same story: true with no flag left, or false with the one flag still set.
        EXPECT_EQ(flags.vendor.has_value() || flags.trade_chest_open || flags.corpse.has_value() ||
                      flags.house_chest.has_value(),
                  !c.closed);
    }
}

TEST(TradeChestFingerprint, ChangesWithEveryShownDifferenceAndIsFixedForNoChest) {
    proto::ChestSnapshot chest;
    // One filled and one empty slot, so that swapping them below gives the same items and coins in
    // a different layout.
    chest.items.slots = {testing::stack_of("Bread", 3), std::nullopt};
    chest.coins = 120;
    const std::uint64_t base = trade_chest_fingerprint(chest);
    EXPECT_EQ(trade_chest_fingerprint(chest), base);

    proto::ChestSnapshot more = chest;
    more.items.slots[0]->amount = 4;
    proto::ChestSnapshot renamed = chest;
    renamed.items.slots[0]->name = "Cheese";
    proto::ChestSnapshot moved = chest;
    // The position of a stack counts as well as its content, so a fingerprint that merely summed
    // up the slots would fail here.
    std::swap(moved.items.slots[0], moved.items.slots[1]);
    proto::ChestSnapshot richer = chest;
    richer.coins = 121;
    proto::ChestSnapshot revised = chest;
    revised.items.revision = 99; // not shown
    for (const auto* other : {&more, &renamed, &moved, &richer}) {
        EXPECT_NE(trade_chest_fingerprint(*other), base);
    }
    // The revision may rise while the contents stay the same. If it counted, the chest's body
    // would be rebuilt with nothing new to show.
    EXPECT_EQ(trade_chest_fingerprint(revised), base);
    EXPECT_EQ(trade_chest_fingerprint(std::nullopt), trade_chest_fingerprint(std::nullopt));
    // A chest that is present but empty must differ from no chest, or the change from one to the
    // other would go unnoticed.
    EXPECT_NE(trade_chest_fingerprint(std::nullopt), trade_chest_fingerprint(proto::ChestSnapshot{}));
}

} // namespace
} // namespace velmora::client
