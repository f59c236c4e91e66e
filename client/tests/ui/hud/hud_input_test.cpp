// The HUD's keys and world clicks: the Escape chain, the keys a captured keyboard ignores, the key a
// chat input takes first, and the reach of clicks on vendors, corpses, houses and the chest.
#include "hud_harness.hpp"

#include "proto/frame.hpp"
#include "state/text_focus.hpp"
#include "ui/hud/hud_input.hpp"
#include "ui/widgets/text_field.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace velmora::client::testing {
namespace {

using CM = proto::ClientMessage;

// Opens the ten things the Escape chain can close. The pause menu and the chat stay closed, so the
// pause steps at the end start from a closed menu.
HudFlags everything_open() {
    HudFlags flags;
    flags.vendor = "vendor_cloth";
    flags.corpse = 71;
    flags.house_chest = std::pair{120, 340};
    flags.inventory_open = flags.player_open = flags.trade_chest_open = true;
    flags.admin_open = flags.tune_open = flags.pw_change_open = flags.demolish_confirm_open = true;
    return flags;
}

TEST(EscapeChain, EachPressClosesOneThingInTheFixedOrderThenTheTargetThenThePauseMenu) {
    // The same flags and target pass through all 13 presses: ten windows, the target, then the
    // pause menu twice. A step that reported a window without closing it would come up again on
    // the next press and break the sequence.
    HudFlags flags = everything_open();
    CurrentTarget target{"17", proto::TargetType::Mob};
    const std::vector<EscapeStep> expected{EscapeStep::ClosedDemolishConfirm, EscapeStep::ClosedPasswordPanel,
                                           EscapeStep::ClosedVendor,          EscapeStep::ClosedCorpse,
                                           EscapeStep::ClosedHouseChest,      EscapeStep::ClosedTradeChest,
                                           EscapeStep::ClosedInventory,       EscapeStep::ClosedPlayer,
                                           EscapeStep::ClosedAdmin,           EscapeStep::ClosedTune,
                                           EscapeStep::ClearedTarget,         EscapeStep::ToggledPause,
                                           EscapeStep::ToggledPause};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(apply_escape(flags, target), expected[i]);
    }
    EXPECT_EQ(target.kind, proto::TargetType::None);
    EXPECT_EQ(target.id, "");
    EXPECT_FALSE(flags.pause_open) << "the second toggle closed the menu again";
    EXPECT_EQ(flags.chat_open, false) << "the chat is not the chain's business";
}

TEST(EscapeChain, ASingleOpenThingIsWhatThePressCloses) {
    struct Case {
        const char* name;
        std::function<void(HudFlags&)> open;
        EscapeStep step;
        bool target_kept;
        bool pause_after;
    };
    // The first row fixes the rank of the pause menu: Escape closes the inventory and leaves the
    // menu open, since the menu is toggled only when no window or target remains. The last row
    // starts with no window, so the target is the one thing to go.
    const Case cases[] = {
        {"inventory behind the pause menu", [](HudFlags& f) { f.inventory_open = f.pause_open = true; },
         EscapeStep::ClosedInventory, true, true},
        {"tune window only", [](HudFlags& f) { f.tune_open = true; }, EscapeStep::ClosedTune, true, false},
        {"corpse window", [](HudFlags& f) { f.corpse = 9; }, EscapeStep::ClosedCorpse, true, false},
        {"nothing open, a target", [](HudFlags&) {}, EscapeStep::ClearedTarget, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudFlags flags;
        c.open(flags);
        CurrentTarget target{"Bran", proto::TargetType::Character};
        EXPECT_EQ(apply_escape(flags, target), c.step);
        EXPECT_EQ(target.kind != proto::TargetType::None, c.target_kept);
        EXPECT_EQ(flags.pause_open, c.pause_after);
        // Covers the windows the rows open, so a returned step must match a flag that was really
        // cleared.
        EXPECT_FALSE(flags.inventory_open || flags.tune_open || flags.corpse.has_value());
    }
}

class HudInput : public ::testing::Test {
  protected:
    // The session names are set before play begins. `stand_at` builds the own character's id from
    // them, so changing them after that call would leave the spawned entity with an id that is no
    // longer the player's.
    HudInput() {
        h.connect();
        h.res<Session>().account_name = "Aria";
        h.res<Session>().character_name = "Hero";
        h.enter_game();
    }
    HudFlags& flags() { return h.res<HudFlags>(); }
    // The own character's mirrored entity at (x, z).
    void stand_at(float x, float z) {
        (void)h.world().spawn(EntityId::character(character_key(h.res<Session>())),
                              RenderTarget{glm::vec3(x, 0.0f, z)});
    }
    // A world click that hit `what` at (x, z), seen by the HUD in the next frame.
    void click_world(EntityId what, float x, float z) {
        // The hit position is passed separately from the entity, so a test picks the distance
        // freely without having to spawn the thing clicked.
        h.res<PickResult>() = PickResult{std::move(what), proto::GroundPos{x, z}, false};
        h.frame();
        // Cleared after the frame, or later frames would see the same click again.
        h.res<PickResult>() = PickResult{};
    }
    HudHarness h;
};

TEST_F(HudInput, EscapeClosesTheVendorThenTheInventoryThenClearsTheTargetThenTogglesThePauseMenu) {
    flags().vendor = "vendor_plate";
    flags().inventory_open = true;
    h.res<CurrentTarget>() = CurrentTarget{"33", proto::TargetType::Mob};

    h.press_key(KeyCode::Escape);
    EXPECT_FALSE(flags().vendor.has_value());
    EXPECT_TRUE(flags().inventory_open);
    h.press_key(KeyCode::Escape);
    EXPECT_FALSE(flags().inventory_open);
    // This call also empties the record, so the byte comparison after the next press sees only
    // what that press sent.
    EXPECT_TRUE(h.sent_bytes().empty()) << "closing windows tells the server nothing";

    h.press_key(KeyCode::Escape);
    EXPECT_EQ(h.res<CurrentTarget>().kind, proto::TargetType::None);
    // SetTarget (13) with the type None (3), the empty id and no attack, in a 4-byte frame.
    EXPECT_EQ(h.sent_bytes(), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x04, 0x0D, 0x03, 0x00, 0x00}));

    h.press_key(KeyCode::Escape);
    EXPECT_TRUE(flags().pause_open);
    h.press_key(KeyCode::Escape);
    EXPECT_FALSE(flags().pause_open);
}

TEST_F(HudInput, AKeyHeldDownActsOnlyOnTheFrameItWentDown) {
    h.res<ButtonInput<KeyCode>>().press(KeyCode::I);
    h.frame();
    h.frame();
    h.frame();
    EXPECT_TRUE(flags().inventory_open);
}

TEST_F(HudInput, ACapturedKeyboardLeavesIEOneAndEscapeAlone) {
    // The focus is on a bare text field while the chat stays closed, so the capture tested here
    // comes from the focus alone.
    h.res<TextFocus>().field = h.world().spawn(TextField{}); // a focused field other than the chat bar
    // An open window gives Escape something to close; if the key got through, this flag or the
    // pause menu would show it.
    flags().player_open = true;
    for (KeyCode key : {KeyCode::I, KeyCode::E, KeyCode::Num1, KeyCode::Escape}) {
        SCOPED_TRACE(static_cast<int>(key));
        h.press_key(key);
    }
    EXPECT_TRUE(h.res<KeyboardCaptured>().captured);
    EXPECT_FALSE(flags().inventory_open);
    EXPECT_TRUE(flags().player_open);
    EXPECT_FALSE(flags().pause_open);
    EXPECT_TRUE(h.sent().empty());
}

TEST_F(HudInput, WhilePlacingAHouseEscapeIsThePlacementsButTheOtherKeysStillWork) {
    h.res<PlacingDeed>().active = true;
    h.press_key(KeyCode::Escape);
    h.press_key(KeyCode::I);
    h.press_key(KeyCode::Num1);
    EXPECT_FALSE(flags().pause_open);
    EXPECT_TRUE(flags().inventory_open);
    // The attack is the key 1 at work; toggling the inventory and the ignored Escape send nothing.
    EXPECT_EQ(h.sent(), (std::vector<CM>{CM::AttackTarget{}}));
}

// A stand-in for the chat input: Escape closes the open chat and takes the key with it.
void closing_chat_input(ResMut<ButtonInput<KeyCode>> keys, ResMut<HudFlags> flags) {
    // The order of the two conditions matters: `take_press` uses up the key, so it may run only
    // while the chat is open. Otherwise a closed chat would swallow the Escape meant for the rest
    // of the HUD.
    if (flags.get().chat_open && keys->take_press(KeyCode::Escape)) {
        flags->chat_open = false;
    }
}

TEST(HudInputAfterChat, OneEscapeClosesTheChatAndDoesNothingElse) {
    HudHarness h;
    // Placed in the chat step so that it gets the key before the Escape chain does. The test
    // builds its own harness because the fixture would already have entered play before this
    // system could be added.
    h.app.add_systems(Update, system("closing_chat_input", closing_chat_input).in_set(HudStep::Chat),
                      in_state(AppState::Game), in_set(FrameSet::Hud));
    h.enter_game();
    h.res<HudFlags>().chat_open = true;
    // One frame with the chat open lets the HUD mark the keyboard as captured before Escape is
    // pressed.
    h.frame();
    ASSERT_TRUE(h.res<KeyboardCaptured>().captured);

    h.press_key(KeyCode::Escape);
    EXPECT_FALSE(h.res<HudFlags>().chat_open);
    EXPECT_FALSE(h.res<KeyboardCaptured>().captured);
    EXPECT_FALSE(h.res<HudFlags>().pause_open) << "the Escape that closed the chat must not pause";

    h.press_key(KeyCode::Escape);
    EXPECT_TRUE(h.res<HudFlags>().pause_open) << "the next one does";
}

TEST_F(HudInput, TheBackpackButtonAndIInOneFrameCancelOut) {
    Entity backpack;
    for (Entity e : h.all_with<CircleButton>()) {
        if (*h.world().get<CircleButton>(e) == CircleButton::Backpack) {
            backpack = e;
        }
    }
    // Both inputs fall into the same frame and each one toggles the inventory, so it ends up
    // closed as it began.
    h.set_interaction(backpack, Interaction::Pressed);
    h.press_key(KeyCode::I);
    EXPECT_FALSE(flags().inventory_open);
    // The button was left Pressed, so it has to pass through Hovered for a frame before a second
    // press counts as a new one. That single press then opens the inventory, which shows that the
    // button did work in the frame above.
    h.set_interaction(backpack, Interaction::Hovered);
    h.frame();
    h.set_interaction(backpack, Interaction::Pressed);
    h.frame();
    EXPECT_TRUE(flags().inventory_open);
    EXPECT_FALSE(flags().player_open);
}

TEST_F(HudInput, AVendorOpensWithinTenUnitsAndOnlyOnceWhileItsWindowIsOpen) {
    stand_at(100.0f, 200.0f);
    click_world(EntityId::npc("vendor_cloth"), 100.0f, 210.01f); // just out of reach
    EXPECT_FALSE(flags().vendor.has_value());
    // Set to Sell beforehand so that the switch back to Buy on opening can be seen.
    h.res<VendorUi>().tab = VendorTab::Sell;
    // The offsets 6 and 8 give 36 + 64 = 100, a distance of exactly 10, so the limit itself is
    // within reach. The repeated click sends nothing as that vendor's window is already open,
    // while a different vendor replaces it and sends its own message.
    click_world(EntityId::npc("vendor_cloth"), 106.0f, 208.0f); // exactly 10 away
    click_world(EntityId::npc("vendor_cloth"), 106.0f, 208.0f);
    click_world(EntityId::npc("vendor_leather"), 99.0f, 201.0f);
    EXPECT_EQ(flags().vendor, "vendor_leather");
    EXPECT_EQ(h.res<VendorUi>().tab, VendorTab::Buy);
    EXPECT_EQ(h.sent(), (std::vector<CM>{CM::OpenVendor{"vendor_cloth"}, CM::OpenVendor{"vendor_leather"}}));
}

TEST_F(HudInput, WithoutTheOwnCharacterInTheWorldClicksOpenNothing) {
    // The clicks land at the origin on purpose: if a missing character were taken to stand at (0,
    // 0), all three would be in reach and something would open.
    click_world(EntityId::npc("vendor_cloth"), 0.0f, 0.0f);
    click_world(EntityId::corpse(5), 0.0f, 0.0f);
    click_world(EntityId::chest(), 0.0f, 0.0f);
    EXPECT_FALSE(flags().vendor.has_value());
    EXPECT_FALSE(flags().trade_chest_open);
    EXPECT_TRUE(h.sent().empty());
}

TEST_F(HudInput, CorpsesAndTheChestOpenWithinSixUnits) {
    // Beside the trade chest, so that the window manager does not close its window at once.
    stand_at(162.5f, 502.5f);
    // Corpse 812 is 169 - 162.5 = 6.5 away and is refused; 813 is exactly 6 away and is accepted.
    click_world(EntityId::corpse(812), 169.0f, 502.5f);
    click_world(EntityId::corpse(813), 168.5f, 502.5f);
    EXPECT_FALSE(flags().corpse.has_value()) << "the server's answer opens the window";
    // 508.7 - 502.5 is 6.2, too far; the next click at 508.4 is 5.9 away and opens the window. The
    // chest opens on the client alone, so the only message expected at the end is the one for the
    // corpse.
    click_world(EntityId::chest(), 162.5f, 508.7f);
    EXPECT_FALSE(flags().trade_chest_open);
    click_world(EntityId::chest(), 162.5f, 508.4f);
    EXPECT_TRUE(flags().trade_chest_open);
    EXPECT_EQ(h.sent(), (std::vector<CM>{CM::OpenCorpse{813}}));
}

TEST_F(HudInput, OnlyTheOwnHouseOpensItsChestWhateverTheLetterCaseOfTheOwner) {
    stand_at(40.0f, 80.0f);
    auto& houses = h.res<WorldState>().snapshot.houses;
    // This house and the chapel are equally far from the player, the root of 2² + 4², about 4.5,
    // so it is the kind that rules out the chapel. "Arian" begins with the account name "Aria", so
    // owners have to match over their full length.
    houses.push_back({42, 84, proto::HouseKind::House, proto::Facing::Unrotated, "aRIA", "aRIA"});
    houses.push_back({36, 78, proto::HouseKind::Chapel, proto::Facing::Unrotated, "Aria", "Aria"});
    houses.push_back({45, 78, proto::HouseKind::House, proto::Facing::Unrotated, "Arian", "Arian"});
    click_world(EntityId::house({36, 78}), 36.0f, 78.0f); // a chapel has no chest here
    click_world(EntityId::house({45, 78}), 45.0f, 78.0f); // someone else's
    click_world(EntityId::house({42, 84}), 42.0f, 84.0f);
    // Set by hand to stand for the opened chest; the click after it must not ask the server again.
    flags().house_chest = std::pair{42, 84};
    click_world(EntityId::house({42, 84}), 42.0f, 84.0f); // already open
    EXPECT_EQ(h.sent(), (std::vector<CM>{CM::OpenHouseChest{42, 84}}));
}

} // namespace
} // namespace velmora::client::testing
