// The pause menu's buttons and its click-swallowing backdrop, and the password panel in play.
#include "hud_harness.hpp"

#include "ui/hud/pause.hpp"
#include "ui/hud/ui_hover.hpp"
#include "ui/widgets/kit.hpp"
#include "world/game_entity.hpp"

#include <velmora/ui/ui_plugin.hpp>

#include <gtest/gtest.h>

namespace velmora::client::testing {
namespace {

using CM = proto::ClientMessage;

// Each test starts connected, in play, with the menu already opened by Escape. Buttons are found
// by their PauseAction component and pressed by writing Interaction::Pressed on the entity, so
// these tests cover what the actions do without needing a layout or a pointer; PauseMenuPointer
// covers that path.
class PauseMenu : public ::testing::Test {
  protected:
    PauseMenu() {
        h.connect();
        h.enter_game();
        h.press_key(KeyCode::Escape);
        // Runs once more after the key so that the menu's entities are there before a test looks
        // for its buttons.
        h.frame();
    }
    // A missing button is recorded as a failure but does not stop the test: the caller goes on
    // with a default Entity, so later failures in the same test may only be a consequence of this
    // one.
    Entity button(PauseAction action) {
        for (Entity e : h.all_with<PauseAction>()) {
            if (*h.world().get<PauseAction>(e) == action) {
                return e;
            }
        }
        ADD_FAILURE() << "no pause button " << static_cast<int>(action);
        return Entity{};
    }
    // The button stays Pressed afterwards. That is enough for one press per test; pressing the
    // same button twice needs a change away from Pressed in between, as PasswordPanelInPlay::press
    // makes.
    void press(PauseAction action) {
        const Entity e = button(action);
        h.set_interaction(e, Interaction::Pressed);
        h.frame();
    }
    // Counts the exit messages still held in the queue without reading them: with one message
    // written and none dropped, next is one past oldest and the result is 1.
    std::size_t exits_written() {
        const auto& queue = *h.world().resource<Messages<AppExit>>();
        return queue.next() - queue.oldest();
    }
    HudHarness h;
};

TEST_F(PauseMenu, EscapeOpensItWithItsFiveButtonsInOrder) {
    ASSERT_TRUE(h.res<HudFlags>().pause_open);
    const Entity root = h.one_with<PauseRoot>();
    std::vector<PauseAction> order;
    // Children are read in their stored order. Each one is dereferenced as a PauseAction, so a
    // child of the root without that component, such as a heading, would break this loop and not
    // just the comparison.
    for (Entity child : h.world().get<Children>(root)->entities) {
        order.push_back(*h.world().get<PauseAction>(child));
    }
    EXPECT_EQ(order,
              (std::vector<PauseAction>{PauseAction::Resume, PauseAction::Characters, PauseAction::Settings,
                                        PauseAction::LogOut, PauseAction::QuitGame}));
    EXPECT_NE(h.world().get<GameEntity>(root), nullptr);
}

// The flag must fall in the frame of the press; the entities are checked one frame later. Nothing
// may be sent, because resuming is a local matter.
TEST_F(PauseMenu, ResumeClosesTheMenu) {
    press(PauseAction::Resume);
    EXPECT_FALSE(h.res<HudFlags>().pause_open);
    h.frame();
    EXPECT_TRUE(h.all_with<PauseRoot>().empty());
    EXPECT_TRUE(h.sent().empty());
}

// In the expected bytes the first four are the big-endian length, here 1, and the fifth is the
// message number. Comparing raw bytes pins the wire format, which comparing decoded messages would
// not.
TEST_F(PauseMenu, CharactersLeavesTheWorldAndKeepsTheConnection) {
    press(PauseAction::Characters);
    EXPECT_EQ(h.state(), AppState::Characters);
    // LeaveWorld is message 9 with no fields: a frame of one byte.
    EXPECT_EQ(h.sent_bytes(), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x01, 0x09}));
    EXPECT_TRUE(h.res<NetClient>().connected);
}

TEST_F(PauseMenu, SettingsOpensTheSettingsScreenThatReturnsToPlay) {
    press(PauseAction::Settings);
    EXPECT_EQ(h.state(), AppState::Settings);
    EXPECT_EQ(h.res<SettingsReturn>().state, AppState::Game);
    // The flag must be cleared on the way out, or it would still be set when the settings screen
    // returns to play.
    EXPECT_FALSE(h.res<HudFlags>().pause_open);
    EXPECT_TRUE(h.res<NetClient>().connected);
    EXPECT_TRUE(h.sent().empty());
}

// Exactly one Logout has to be in the sent list although the connection is down by the end of the
// same frame, so the message must go out before the close.
TEST_F(PauseMenu, LogOutSaysGoodbyeClosesTheConnectionAndGoesToTheIntro) {
    press(PauseAction::LogOut);
    EXPECT_EQ(h.state(), AppState::Intro);
    EXPECT_EQ(h.sent(), (std::vector<CM>{CM::Logout{}}));
    EXPECT_FALSE(h.res<NetClient>().connected);
}

TEST_F(PauseMenu, QuitGameSendsLogoutAndEndsTheProgramWithoutChangingState) {
    press(PauseAction::QuitGame);
    EXPECT_EQ(exits_written(), 1u);
    // Quitting works through the AppExit message alone, so the state stays Game, unlike logging
    // out, which moves to the intro.
    EXPECT_EQ(h.state(), AppState::Game);
    EXPECT_EQ(h.sent(), (std::vector<CM>{CM::Logout{}}));
}

// There is no connect() here, and the menu is opened through its flag instead of the key. The exit
// must not depend on a Logout being deliverable.
TEST(PauseMenuOffline, QuitGameWithoutAConnectionStillEndsTheProgram) {
    HudHarness h;
    h.enter_game();
    h.res<HudFlags>().pause_open = true;
    h.frame();
    // The loop itself does not complain when the button is missing; the count below would then be
    // 0 and fail.
    for (Entity e : h.all_with<PauseAction>()) {
        if (*h.world().get<PauseAction>(e) == PauseAction::QuitGame) {
            h.set_interaction(e, Interaction::Pressed);
        }
    }
    h.frame();
    const auto& queue = *h.world().resource<Messages<AppExit>>();
    EXPECT_EQ(queue.next() - queue.oldest(), 1u);
}

// Through the real pointer path: the menu's backdrop and buttons count as click-swallowing UI, so
// the HUD takes a press on "Resume" (or beside it) before the world's picking could see it.
class PauseMenuPointer : public ::testing::Test {
  protected:
    // The UI plugin supplies what the plain harness tests do without: computed rectangles for
    // centre_of and the PointerInput that press_left_for_the_world reads. The menu is still closed
    // when the constructor ends.
    PauseMenuPointer() {
        ui::UiSettings settings;
        settings.font_path = VELMORA_TEST_FONT;
        h.app.add_plugins(ui::UiPlugin{settings});
        h.enter_game();
        h.frame();
    }
    // The press is entered as cursor position, message and button state before the frame runs, so
    // that code reading any of the three sees the same click. Call release() before the next
    // click, so that the button goes down anew.
    void click_at(std::pair<float, float> at) {
        h.res<Window>().cursor_position = at;
        h.res<Messages<MouseButtonInput>>().write(MouseButtonInput{MouseButton::Left, true, 1, at});
        h.res<ButtonInput<MouseButton>>().press(MouseButton::Left);
        h.frame();
    }
    void release() {
        const auto at = h.res<Window>().cursor_position;
        h.res<Messages<MouseButtonInput>>().write(MouseButtonInput{MouseButton::Left, false, 1, at});
        h.res<ButtonInput<MouseButton>>().release(MouseButton::Left);
        h.frame();
    }
    // A rect at x 100 with width 40 gives 120. A node without a layout fails the test and yields a
    // point at negative coordinates, so the click that follows lands on no button by accident.
    std::pair<float, float> centre_of(Entity e) {
        const auto* computed = h.world().get<ui::ComputedNode>(e);
        EXPECT_NE(computed, nullptr);
        return computed == nullptr ? std::pair{-1.0f, -1.0f}
                                   : std::pair{computed->rect.x + computed->rect.width / 2,
                                               computed->rect.y + computed->rect.height / 2};
    }
    // Whether the last frame's press was left for the world (false when the HUD took it).
    bool press_left_for_the_world() { return h.res<ui::PointerInput>().press() != nullptr; }
    HudHarness h;
};

TEST_F(PauseMenuPointer, AClickOnResumeOrBesideItNeverReachesTheWorld) {
    // The same point is clicked with and without the menu, so the only difference between the two
    // results is the backdrop.
    const std::pair<float, float> open_world{700.0f, 420.0f};
    click_at(open_world);
    EXPECT_TRUE(press_left_for_the_world()) << "without the menu the same spot is world";
    release();

    h.press_key(KeyCode::Escape);
    h.frame(); // laid out
    click_at(open_world);
    EXPECT_FALSE(press_left_for_the_world()) << "the backdrop swallows the click";
    EXPECT_TRUE(h.res<HudFlags>().pause_open);
    release();

    // Looked up only now because the buttons do not exist until Escape has opened the menu.
    Entity resume;
    for (Entity e : h.all_with<PauseAction>()) {
        if (*h.world().get<PauseAction>(e) == PauseAction::Resume) {
            resume = e;
        }
    }
    click_at(centre_of(resume));
    EXPECT_FALSE(press_left_for_the_world());
    EXPECT_FALSE(h.res<HudFlags>().pause_open) << "Resume acted";
}

// The panel is opened through its flag, with a live connection so that Submit has somewhere to
// send.
class PasswordPanelInPlay : public ::testing::Test {
  protected:
    PasswordPanelInPlay() {
        h.connect();
        h.enter_game();
        h.res<HudFlags>().pw_change_open = true;
        h.frame();
    }
    Entity action_button(PwAction action) {
        for (Entity e : h.all_with<PwAction>()) {
            if (*h.world().get<PwAction>(e) == action) {
                return e;
            }
        }
        ADD_FAILURE() << "no panel button";
        return Entity{};
    }
    // The second frame, with the button back at Hovered, makes the next press a fresh change to
    // Pressed; the double Submit below relies on it.
    void press(PwAction action) {
        const Entity e = action_button(action);
        h.set_interaction(e, Interaction::Pressed);
        h.frame();
        h.set_interaction(e, Interaction::Hovered);
        h.frame();
    }
    HudHarness h;
};

TEST_F(PasswordPanelInPlay, ItsRootAndButtonsSwallowClicksAndItLeavesWithEitherLifetime) {
    const Entity root = h.one_with<PwChangeRoot>();
    // The root carries both markers because the panel is tied to the world as well as to the
    // menus, and must be cleaned up with either.
    EXPECT_NE(h.world().get<GameEntity>(root), nullptr);
    EXPECT_NE(h.world().get<MenuRoot>(root), nullptr);
    EXPECT_NE(h.world().get<BlocksClicks>(root), nullptr);
    for (PwAction action : {PwAction::Submit, PwAction::Cancel}) {
        EXPECT_NE(h.world().get<BlocksClicks>(action_button(action)), nullptr);
    }
}

// Two presses give two identical messages, so submitting neither empties the fields nor locks the
// button while an answer is pending.
TEST_F(PasswordPanelInPlay, SubmitSendsTheTypedPasswordsEachTimeAndCancelDropsTheFocus) {
    h.world().get_mut<TextField>(h.one_with<PwOldField>())->text = "old-secret";
    h.world().get_mut<TextField>(h.one_with<PwNewField>())->text = "new-secret-2";
    press(PwAction::Submit);
    press(PwAction::Submit);
    EXPECT_EQ(h.sent(), (std::vector<CM>{CM::ChangePassword{"old-secret", "new-secret-2"},
                                         CM::ChangePassword{"old-secret", "new-secret-2"}}));
    EXPECT_TRUE(h.res<HudFlags>().pw_change_open) << "the server's answer closes it";

    // Focus is set by hand so that Cancel has something to drop. Left alone, it would name a field
    // that no longer exists, and the keyboard would stay captured.
    h.res<TextFocus>().field = h.one_with<PwNewField>();
    press(PwAction::Cancel);
    EXPECT_FALSE(h.res<HudFlags>().pw_change_open);
    EXPECT_FALSE(h.res<TextFocus>().field.has_value());
    EXPECT_FALSE(h.res<KeyboardCaptured>().captured);
    EXPECT_TRUE(h.all_with<PwChangeRoot>().empty());
}

// The same key is pressed twice, first with a focused field and then without. The second press
// closes the panel but must not also open the pause menu.
TEST_F(PasswordPanelInPlay, EscapeClosesItOnlyWhileNoneOfItsFieldsHasTheKeyboard) {
    h.res<TextFocus>().field = h.one_with<PwOldField>();
    h.press_key(KeyCode::Escape);
    EXPECT_TRUE(h.res<HudFlags>().pw_change_open) << "Escape is typed into the field, not the HUD's";
    h.res<TextFocus>().field.reset();
    h.press_key(KeyCode::Escape);
    EXPECT_FALSE(h.res<HudFlags>().pw_change_open);
    EXPECT_FALSE(h.res<HudFlags>().pause_open) << "one Escape, one thing";
}

} // namespace
} // namespace velmora::client::testing
