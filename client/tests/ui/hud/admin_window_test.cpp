// The Admin window in play: shown to admin accounts only, its tabs, the fallback-grip nudges, resets
// and copies (to a private, a refusing and a missing clipboard), and the coin grants it sends.
#include "hud_harness.hpp"

#include "ui/hud/admin/admin_state.hpp"
#include "ui/hud/grips/grip_copy.hpp"
#include "ui/hud/grips/grip_texts.hpp"
#include "ui/hud/grips/grip_widgets.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/windows/game_window.hpp"
#include "ui/hud/windows/window_place.hpp"
#include "world/weapon/grip.hpp"

#include <log_capture.hpp>

#include <velmora/platform/clipboard.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::client::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Puts an admin into play with the window still closed. The admin right is set before the game is
// entered, so the HUD never runs without it. Tests act through `press`, which sets a button's
// state directly, and then read the resources (grips, flags, tab) and the texts made from them.
// After opening the window or changing a tab they call `settle`, because the new buttons do not
// exist before that.
class AdminWindow : public ::testing::Test {
  protected:
    AdminWindow() {
        h.connect();
        h.res<Session>().is_admin = true;
        h.enter_game();
        h.frame();
    }

    // A press: the state goes to pressed for one frame, then back to none.
    void press(Entity e) {
        // A button acts when its state becomes pressed, not while it stays so. The frame with none
        // in between is what lets a second `press` on the same button count again.
        h.set_interaction(e, Interaction::Pressed);
        h.frame();
        h.set_interaction(e, Interaction::None);
        h.frame();
    }
    // Frames for a flag to become a window and the window to get its body.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            h.frame();
        }
    }
    // The HUD button toggles the window, so this opens it only when it is closed.
    void open() {
        press(h.one_with<AdminOpenButton>());
        settle();
    }
    // Returns nothing when there is no Admin window, without recording a failure, so tests can
    // also check that it is absent.
    std::optional<Entity> window() {
        for (Entity e : h.all_with<GameWindow>()) {
            if (h.world().get<GameWindow>(e)->kind == WindowKind::Admin) {
                return e;
            }
        }
        return std::nullopt;
    }
    template <class C, class Match>
    Entity find(Match match) {
        // Returns the first entity whose `C` satisfies `match`. If there is none, the test is
        // marked as failed but goes on with an empty entity.
        for (Entity e : h.all_with<C>()) {
            if (match(*h.world().get<C>(e))) {
                return e;
            }
        }
        ADD_FAILURE() << "no such button";
        return Entity{};
    }
    Entity tab_button(AdminTab tab) {
        return find<AdminTabButton>([&](const AdminTabButton& b) { return b.index == tab; });
    }
    // Only the shown tab's grip has buttons, so for another grip its tab must be pressed and
    // settled first. The direction is read from the sign of `delta`, so callers need not know the
    // step.
    Entity nudge(FallbackGrip grip, GripField field, bool plus) {
        return find<GripNudge>(
            [&](const GripNudge& n) { return n.grip == grip && n.field == field && (n.delta > 0) == plus; });
    }
    std::string value_text(GripField field) {
        // The field alone is enough to find the label, as only one grip's values are on show at a
        // time.
        const Entity e = find<GripValueLabel>([&](const GripValueLabel& l) { return l.field == field; });
        return h.world().get<Text>(e)->text;
    }
    std::string text_of(Entity e) { return h.world().get<Text>(e)->text; }
    std::string status_text() { return text_of(h.one_with<CopyStatusLine>()); }
    // `amount` is in copper: 10000 is the gold button, 100 silver and 1 copper.
    Entity coin_button(std::int64_t amount) {
        return find<CheatCoins>([&](const CheatCoins& c) { return c.amount == amount; });
    }

    HudHarness h;
};

TEST_F(AdminWindow, TheHudButtonOpensTheWindowAtItsPlaceWithTheWeaponTab) {
    ASSERT_FALSE(window());
    open();
    EXPECT_TRUE(h.res<HudFlags>().admin_open);
    const auto root = window();
    ASSERT_TRUE(root);
    const Node& node = *h.world().get<Node>(*root);
    EXPECT_EQ(node.left, px(320));
    EXPECT_EQ(node.top, px(160));
    EXPECT_EQ(node.width, px(320));
    EXPECT_EQ(h.all_with<AdminTabButton>().size(), 4u);
    // Seven values (three for the move, three for the rotation, one for the scale) with a minus
    // and a plus button each give 14 buttons and 7 value labels.
    EXPECT_EQ(h.all_with<GripNudge>().size(), 14u);
    EXPECT_EQ(h.all_with<GripValueLabel>().size(), 7u);
    EXPECT_EQ(value_text(GripField::MoveZ), "+0.51");
    EXPECT_EQ(text_of(h.one_with<GripReadout>()), "T=(+0.01,-0.01,+0.51)\nR=(+1.40,+1.55,+0.15)\nS=1.25");
    EXPECT_EQ(h.world().get<BackgroundColor>(tab_button(AdminTab::Weapon))->color, SELECTED_TAB);
    EXPECT_TRUE(h.all_with<CheatCoins>().empty());

    // Pressed again: closed and gone.
    press(h.one_with<AdminOpenButton>());
    settle();
    EXPECT_FALSE(h.res<HudFlags>().admin_open);
    EXPECT_FALSE(window());
}

TEST_F(AdminWindow, ADraggedPlaceIsWhereItOpens) {
    // Stored before the window opens, so it replaces the default place of 320, 160 checked above.
    h.res<WindowPositions>().places[WindowKind::Admin] = WindowPlace{400, 200};
    open();
    const Node& node = *h.world().get<Node>(window().value());
    EXPECT_EQ(node.left, px(400));
    EXPECT_EQ(node.top, px(200));
}

TEST_F(AdminWindow, PlusThreeTimesOnMoveXMovesTheWeaponGripAndItsRow) {
    open();
    // The default is 0.01 and each press adds 0.01, so three presses give 0.04. The comparison
    // leaves room for the rounding of repeated float additions.
    for (int i = 0; i < 3; ++i) {
        press(nudge(FallbackGrip::Weapon, GripField::MoveX, true));
    }
    EXPECT_NEAR(h.res<WeaponGrip>().grip.t.x, 0.04f, 1e-6f);
    EXPECT_EQ(value_text(GripField::MoveX), "+0.04");
    EXPECT_EQ(text_of(h.one_with<GripReadout>()), "T=(+0.04,-0.01,+0.51)\nR=(+1.40,+1.55,+0.15)\nS=1.25");
    // A freshly made resource holds the default, so equality shows that the other two grips were
    // not touched.
    EXPECT_EQ(h.res<ShieldGrip>().grip, ShieldGrip{}.grip);
    EXPECT_EQ(h.res<DaggerGrip>().grip, DaggerGrip{}.grip);
}

TEST_F(AdminWindow, HoldingAButtonActsOnce) {
    open();
    const Entity plus = nudge(FallbackGrip::Weapon, GripField::RotY, true);
    // Set by hand because `press` would release the button again. It stays pressed for three
    // frames, yet the value moves one step from 1.55 to 1.60; acting in every frame would give
    // 1.70.
    h.set_interaction(plus, Interaction::Pressed);
    h.frame();
    h.frame();
    h.frame();
    EXPECT_NEAR(h.res<WeaponGrip>().grip.r.y, 1.60f, 1e-6f);
}

TEST_F(AdminWindow, TheScaleOfTheShieldStopsAtItsFloor) {
    open();
    press(tab_button(AdminTab::Shield));
    settle();
    // Starts just above the floor. The first press lands on 0.05 and the second must leave it
    // there.
    h.res<ShieldGrip>().grip.s = 0.07f;
    const Entity minus = nudge(FallbackGrip::Shield, GripField::Scale, false);
    press(minus);
    EXPECT_FLOAT_EQ(h.res<ShieldGrip>().grip.s, 0.05f);
    press(minus);
    EXPECT_FLOAT_EQ(h.res<ShieldGrip>().grip.s, 0.05f);
    EXPECT_EQ(value_text(GripField::Scale), "+0.05");
}

TEST_F(AdminWindow, ResetOnTheDaggerTabRestoresItsDefaultAndTheTexts) {
    open();
    press(tab_button(AdminTab::Dagger));
    settle();
    // Written straight into the resource, with no button involved, so the labels have to follow
    // the grip itself. The weapon's scale is changed too, to show that the dagger's reset leaves
    // it alone.
    h.res<DaggerGrip>().grip = Grip{{0.5f, 0.5f, 0.5f}, {0.1f, 0.2f, 0.3f}, 2.0f};
    h.res<WeaponGrip>().grip.s = 3.0f;
    h.frame();
    EXPECT_EQ(value_text(GripField::MoveX), "+0.50");
    press(find<GripReset>([](const GripReset& r) { return r.grip == FallbackGrip::Dagger; }));
    EXPECT_EQ(h.res<DaggerGrip>().grip, (Grip{{-0.01f, -0.06f, -0.01f}, {1.4f, -1.55f, 0.45f}, 0.9f}));
    EXPECT_FLOAT_EQ(h.res<WeaponGrip>().grip.s, 3.0f) << "only the tab's grip";
    EXPECT_EQ(value_text(GripField::MoveY), "-0.06");
    EXPECT_EQ(text_of(h.one_with<GripReadout>()), "T=(-0.01,-0.06,-0.01)\nR=(+1.40,-1.55,+0.45)\nS=0.90");
}

TEST_F(AdminWindow, SwitchingTabsRebuildsTheBodyWithTheCurrentValues) {
    open();
    // Takes the value from 0.51 to 0.50. The labels are removed with the tab's body, but the grip
    // lives in its resource, so the rebuilt body must show 0.50 and not the default.
    press(nudge(FallbackGrip::Weapon, GripField::MoveZ, false));
    press(tab_button(AdminTab::Cheat));
    settle();
    EXPECT_EQ(h.all_with<CheatCoins>().size(), 3u);
    EXPECT_TRUE(h.all_with<GripNudge>().empty());
    EXPECT_EQ(h.world().get<BackgroundColor>(tab_button(AdminTab::Cheat))->color, SELECTED_TAB);
    press(tab_button(AdminTab::Weapon));
    settle();
    EXPECT_TRUE(h.all_with<CheatCoins>().empty());
    EXPECT_EQ(value_text(GripField::MoveZ), "+0.50");
}

TEST_F(AdminWindow, TheSelectedTabSurvivesClosingButNotLeavingPlay) {
    open();
    press(tab_button(AdminTab::Dagger));
    settle();
    // The close button: the window goes with it.
    h.set_interaction(
        find<WindowCloseButton>([](const WindowCloseButton& b) { return b.kind == WindowKind::Admin; }),
        Interaction::Pressed);
    // The press is not taken back as `press` would do, since the close button goes together with
    // its window.
    settle();
    ASSERT_FALSE(window());
    open();
    // The tab is kept in `AdminState`, not in the window's entities, so it is still there when a
    // new window is built. Leaving play puts it back to Weapon and lowers the open flag.
    EXPECT_EQ(h.res<AdminState>().tab, AdminTab::Dagger);
    EXPECT_EQ(h.world().get<BackgroundColor>(tab_button(AdminTab::Dagger))->color, SELECTED_TAB);

    h.go_to(AppState::Characters);
    EXPECT_EQ(h.res<AdminState>().tab, AdminTab::Weapon);
    EXPECT_FALSE(h.res<AdminState>().shown_tab.has_value());
    EXPECT_FALSE(h.res<HudFlags>().admin_open);
}

TEST_F(AdminWindow, CoinButtonsSendTheGrantInCopper) {
    open();
    press(tab_button(AdminTab::Cheat));
    settle();
    (void)h.sent_bytes();
    // AdminGrantCoins is message 20 (0x14) with one signed 64-bit field, sent as a zigzag varint:
    // 10000 -> 20000 = 0xFB then 0x4E20 little-endian; 100 -> 200 = 0xC8; 1 -> 2.
    struct Case {
        std::int64_t amount;
        const char* label;
        Bytes frame;
    };
    // The first four bytes are the length of the rest, highest byte first. For gold that is 4: the
    // message number, the 0xFB marker and two value bytes. For silver and copper the value fits in
    // one byte, so it is 2.
    const Case cases[] = {
        {10000, "+1 Gold", {0x00, 0x00, 0x00, 0x04, 0x14, 0xFB, 0x20, 0x4E}},
        {100, "+1 Silver", {0x00, 0x00, 0x00, 0x02, 0x14, 0xC8}},
        {1, "+1 Copper", {0x00, 0x00, 0x00, 0x02, 0x14, 0x02}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Entity button = coin_button(c.amount);
        const Children* children = h.world().get<Children>(button);
        // Stops here if the button has no children, because the next line reads the first one as
        // its label.
        ASSERT_NE(children, nullptr);
        EXPECT_EQ(text_of(children->entities.front()), c.label);
        press(button);
        // `sent_bytes` hands over what was sent since the last call, so each case sees its own
        // frame alone.
        EXPECT_EQ(h.sent_bytes(), c.frame);
    }
    EXPECT_EQ(h.res<PlayerData>().coins, 0) << "the balance waits for the server";
}

TEST_F(AdminWindow, CopyPutsTheThreeLinesOnTheClipboardOrReportsWhyNot) {
    // The second case needs a system clipboard that refuses. Where one works, the test stops here,
    // before it has changed anything.
    ASSERT_FALSE(Clipboard{true}.set_text("probe").ok()) << "needs the system clipboard to refuse (no video)";
    struct Case {
        const char* name;
        std::optional<bool> system_clipboard; // none: no clipboard at all
        const char* log;
        const char* status_prefix; // nullptr: the status line stays empty
    };
    // The order matters: a success, two different failures, then a success again, which has to
    // empty the status line the failures filled.
    const Case cases[] = {
        {"private clipboard", false, "grip values copied to clipboard", nullptr},
        {"refused by the system", true, "clipboard copy failed: ", "clipboard copy failed: "},
        {"no clipboard", std::nullopt, "clipboard copy failed: no clipboard",
         "clipboard copy failed: no clipboard"},
        {"private again: the failure is cleared", false, "grip values copied to clipboard", nullptr},
    };
    open();
    press(tab_button(AdminTab::Shield));
    settle();
    // Moves the shield off its default, so the copied text must come from the current grip.
    press(nudge(FallbackGrip::Shield, GripField::MoveX, true));
    const Grip before = h.res<ShieldGrip>().grip;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed in each round, so the case without a clipboard really has none and the others
        // get a new one with nothing left from the round before.
        h.world().remove_resource<Clipboard>();
        if (c.system_clipboard) {
            h.world().insert_resource(Clipboard{*c.system_clipboard});
        }
        // A new capture for each case, so the count below covers this one press.
        const test::LogCapture log("client::ui::hud::admin");
        press(find<GripCopy>([](const GripCopy& copy) { return copy.grip == FallbackGrip::Shield; }));
        EXPECT_EQ(log.count_containing(c.log), 1u);
        const std::string status = status_text();
        if (c.status_prefix == nullptr) {
            EXPECT_EQ(status, "");
            // The copy is written with three decimals, where the readout in the window shows two.
            EXPECT_EQ(h.world().resource<Clipboard>()->get_text(),
                      "t: glm::vec3(-0.090, 0.000, -0.020),\nr: glm::vec3(1.700, -1.600, 3.200),\ns: 0.900,");
        } else {
            // `rfind` with position 0 can match only at the start, so this checks that the status
            // begins with the prefix.
            EXPECT_EQ(status.rfind(c.status_prefix, 0), 0u) << status;
            EXPECT_GT(status.size(), std::string("clipboard copy failed: ").size()) << "the reason is given";
        }
        EXPECT_EQ(h.res<ShieldGrip>().grip, before) << "a copy changes no grip";
    }
}

// Leaves connecting and entering the game to each test, so that each can decide about the admin
// right before the HUD first runs.
class AdminRights : public ::testing::Test {
  protected:
    HudHarness h;
};

TEST_F(AdminRights, WithoutRightsTheButtonIsHiddenAndNothingOpensTheWindow) {
    h.connect();
    h.enter_game();
    h.frame();
    const Entity button = h.one_with<AdminOpenButton>();
    // The button exists for players too and is merely not displayed, so its press still has to be
    // guarded.
    EXPECT_EQ(h.world().get<Node>(button)->display, Display::None);
    // A press in the frame before it is hidden, and the developer switch's flag: no window.
    h.set_interaction(button, Interaction::Pressed);
    h.frame();
    // Raises the flag directly, past the button. The flag must be lowered again and not just
    // ignored, or the window would appear as soon as the right was given.
    h.res<HudFlags>().admin_open = true;
    for (int i = 0; i < 3; ++i) {
        h.frame();
    }
    EXPECT_FALSE(h.res<HudFlags>().admin_open);
    EXPECT_TRUE(h.all_with<AdminTabButton>().empty());
    for (Entity e : h.all_with<GameWindow>()) {
        EXPECT_NE(h.world().get<GameWindow>(e)->kind, WindowKind::Admin);
    }
}

TEST_F(AdminRights, LosingRightsClosesTheWindowAndItsButtonsStopActing) {
    h.connect();
    h.res<Session>().is_admin = true;
    h.enter_game();
    h.res<HudFlags>().admin_open = true;
    for (int i = 0; i < 3; ++i) {
        h.frame();
    }
    // Chooses the tab in the state itself instead of pressing its button; two frames are enough
    // for the body to be rebuilt.
    h.res<AdminState>().tab = AdminTab::Cheat;
    for (int i = 0; i < 2; ++i) {
        h.frame();
    }
    const auto coins = h.all_with<CheatCoins>();
    ASSERT_EQ(coins.size(), 3u);
    (void)h.sent_bytes();

    // Rights go in the frame a coin button is pressed.
    h.res<Session>().is_admin = false;
    // The coin buttons still exist in this frame, so a removed window cannot be what stops the
    // grant: the press itself has to check the right. The window is gone one frame later.
    h.set_interaction(coins.front(), Interaction::Pressed);
    h.frame();
    EXPECT_TRUE(h.sent_bytes().empty());
    h.frame();
    EXPECT_FALSE(h.res<HudFlags>().admin_open);
    EXPECT_TRUE(h.all_with<CheatCoins>().empty());
    EXPECT_EQ(h.world().get<Node>(h.one_with<AdminOpenButton>())->display, Display::None);
}

} // namespace
} // namespace velmora::client::testing
