// The chat bar in play: Enter opens it, typing fills it, Enter sends and Escape closes; each key
// does one thing, and a hidden bar neither keeps the focus nor the keys.
#include "chat_harness.hpp"

#include "ui/hud/chat/chat_input.hpp"
#include "ui/widgets/kit.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace velmora::client::testing {
namespace {

using CM = proto::ClientMessage;

class ChatInput : public ::testing::Test {
  protected:
    void SetUp() override {
        h.connect();
        h.enter_game();
        h.frame();
    }
    void open_chat() {
        h.key(KeyCode::Enter);
        ASSERT_TRUE(h.chat_open());
    }
    ChatHarness h;
};

// The frame of SendChat { "hello world" } as the protocol lays it out: a 4-byte big-endian payload
// length (13), the variant index 12 as a one-byte varint, the text's length 11 and its bytes.
constexpr std::string_view kHelloWorldFrame{"\x00\x00\x00\x0D\x0C\x0Bhello world", 17};

TEST_F(ChatInput, EnterTypingAndEnterSendTheLineAsItsExactBytes) {
    open_chat();
    h.type("hello world");
    EXPECT_EQ(h.bar_label(), "hello world_");
    EXPECT_TRUE(h.sent_bytes().empty()) << "typing sends nothing";
    h.key(KeyCode::Enter);
    const std::vector<std::uint8_t> bytes = h.sent_bytes();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), kHelloWorldFrame);
    EXPECT_EQ(h.bar_field().text, "");
    EXPECT_EQ(h.bar_label(), "Say something...");
    EXPECT_TRUE(h.chat_open()) << "the chat stays open for the next line";
    EXPECT_EQ(h.bar_display(), Display::Flex);
}

TEST_F(ChatInput, TheEnterThatOpensTheChatSendsNothingEvenWithTextLeftInTheBar) {
    h.bar_field().text = "left over";
    h.key(KeyCode::Enter);
    EXPECT_TRUE(h.chat_open());
    EXPECT_EQ(h.bar_display(), Display::Flex);
    EXPECT_EQ(h.res<TextFocus>().field, h.one_with<ChatBar>());
    EXPECT_TRUE(h.res<KeyboardCaptured>().captured);
    EXPECT_TRUE(h.sent().empty());
    EXPECT_EQ(h.bar_field().text, "left over");
}

// What the frame's keys do to an open bar that holds `before`.
TEST(ChatInputKeys, EnterEscapeAndBackspaceOnTheOpenBar) {
    struct Case {
        const char* name;
        std::string before;
        std::vector<Stroke> frame;
        std::vector<CM> sent;
        bool open_after;
        std::string text_after;
    };
    const Stroke enter{KeyCode::Enter, ""};
    const Stroke escape{KeyCode::Escape, ""};
    const Case cases[] = {
        {"Enter on an empty bar closes it", "", {enter}, {}, false, ""},
        {"Escape empties the bar and closes it unsent", "draft", {escape}, {}, false, ""},
        {"Enter then Escape: sent, then closed", "bye", {enter, escape}, {CM::SendChat{"bye"}}, false, ""},
        {"Enter twice: the second closes the emptied bar",
         "one",
         {enter, enter},
         {CM::SendChat{"one"}},
         false,
         ""},
        {"Backspace removes a whole character", "caf\xC3\xA9", {{KeyCode::Backspace, ""}}, {}, true, "caf"},
        {"keys typed after Enter start the next line",
         "",
         {{KeyCode::H, "h"}, {KeyCode::I, "i"}, enter, {KeyCode::Y, "y"}, {KeyCode::O, "o"}},
         {CM::SendChat{"hi"}},
         true,
         "yo"},
        {"two lines in one frame go out in order",
         "a",
         {enter, {KeyCode::B, "b"}, enter},
         {CM::SendChat{"a"}, CM::SendChat{"b"}},
         true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChatHarness fresh;
        fresh.connect();
        fresh.enter_game();
        fresh.frame(); // the chat input's first frame in play reads no keys
        fresh.key(KeyCode::Enter);
        fresh.bar_field().text = c.before;
        fresh.strokes(c.frame);
        EXPECT_EQ(fresh.sent(), c.sent);
        EXPECT_EQ(fresh.chat_open(), c.open_after);
        EXPECT_EQ(fresh.bar_field().text, c.text_after);
        EXPECT_EQ(fresh.bar_display(), c.open_after ? Display::Flex : Display::None);
        EXPECT_EQ(fresh.res<KeyboardCaptured>().captured, c.open_after);
        EXPECT_EQ(fresh.res<TextFocus>().field.has_value(), c.open_after) << "a hidden bar lets the focus go";
    }
}

TEST_F(ChatInput, KeysTypedInTheFrameOfTheOpeningEnterGoIntoTheBar) {
    h.strokes({{KeyCode::Enter, ""}, {KeyCode::H, "h"}, {KeyCode::I, "i"}});
    EXPECT_TRUE(h.chat_open());
    EXPECT_EQ(h.bar_field().text, "hi");
    EXPECT_TRUE(h.sent().empty());
}

TEST_F(ChatInput, TextIsTypedAsItCameIncludingNonLatinCharactersUpToTheBarsLimit) {
    open_chat();
    h.strokes({{KeyCode::Unknown, "Привет, "}, {KeyCode::Unknown, "世界"}});
    EXPECT_EQ(h.bar_field().text, "Привет, 世界");
    EXPECT_EQ(h.bar_label(), "Привет, 世界_");
    h.type(std::string(200, 'x'));
    EXPECT_LE(h.bar_field().text.size(), 120u);
    EXPECT_EQ(h.bar_field().text.size(), 120u) << "filled to the limit";
}

// One Escape does one thing: the one that closes the chat does not also close a window, clear the
// target or open the pause menu.
TEST_F(ChatInput, TheEscapeThatClosesTheChatDoesNothingElse) {
    h.res<HudFlags>().inventory_open = true;
    h.res<CurrentTarget>() = CurrentTarget{"7", proto::TargetType::Mob};
    open_chat();
    h.key(KeyCode::Escape);
    EXPECT_FALSE(h.chat_open());
    EXPECT_TRUE(h.res<HudFlags>().inventory_open);
    EXPECT_EQ(h.res<CurrentTarget>().kind, proto::TargetType::Mob);
    EXPECT_FALSE(h.res<HudFlags>().pause_open);
    EXPECT_TRUE(h.sent().empty()) << "neither SendChat nor SetTarget";

    h.key(KeyCode::Escape);
    EXPECT_FALSE(h.res<HudFlags>().inventory_open) << "the next Escape walks the HUD's chain";
}

// The HUD's keys typed into the chat are the chat's, also in the frame in which the chat closes.
TEST_F(ChatInput, KeysTypedIntoTheChatAreNotTheHudsShortcuts) {
    open_chat();
    h.type("ie1");
    EXPECT_FALSE(h.res<HudFlags>().inventory_open);
    EXPECT_FALSE(h.res<HudFlags>().player_open);
    h.strokes({{KeyCode::Num1, "1"}, {KeyCode::E, "e"}, {KeyCode::Escape, ""}});
    EXPECT_FALSE(h.chat_open());
    EXPECT_TRUE(h.sent().empty()) << "no AttackTarget for the 1 typed into the chat before Escape";
    EXPECT_FALSE(h.res<HudFlags>().player_open);
    EXPECT_FALSE(h.res<HudFlags>().pause_open);

    h.key(KeyCode::I);
    EXPECT_TRUE(h.res<HudFlags>().inventory_open) << "with the chat closed, I is the HUD's again";
}

TEST_F(ChatInput, EnterOpensTheChatOverThePauseMenuAndTakesTheFocusFromAnotherField) {
    h.app.add_systems(Update, VELMORA_SYSTEM(text_field_system), in_set(FrameSet::Input));
    h.res<HudFlags>().pause_open = true;
    const Entity other = h.world().spawn(Node{}, Interaction::None,
                                         TextField{{}, "", 32, TextFieldKind::Plain}, BorderColor{});
    h.res<TextFocus>().field = other;
    h.frame();
    ASSERT_TRUE(h.res<KeyboardCaptured>().captured);

    h.strokes({{KeyCode::Enter, ""}, {KeyCode::A, "a"}});
    EXPECT_TRUE(h.chat_open());
    EXPECT_EQ(h.res<TextFocus>().field, h.one_with<ChatBar>());
    EXPECT_EQ(h.world().get<TextField>(other)->text, "a") << "the field that had the focus had the key";
    EXPECT_EQ(h.bar_field().text, "") << "and it is not typed twice";
    h.type("b");
    EXPECT_EQ(h.world().get<TextField>(other)->text, "a");
    EXPECT_EQ(h.bar_field().text, "b");
    EXPECT_TRUE(h.res<HudFlags>().pause_open);
}

// With the widget kit running, keys pressed to walk after the chat closed never reach its bar.
TEST_F(ChatInput, AHiddenBarGivesUpTheFocusAndTakesNoKeys) {
    h.app.add_systems(Update, VELMORA_SYSTEM(text_field_system), in_set(FrameSet::Input));
    open_chat();
    h.type("hi");
    h.key(KeyCode::Enter);
    h.key(KeyCode::Enter);
    ASSERT_FALSE(h.chat_open());
    EXPECT_FALSE(h.res<TextFocus>().field.has_value());
    EXPECT_FALSE(h.res<KeyboardCaptured>().captured);
    h.type("wasd");
    EXPECT_EQ(h.bar_field().text, "");
    EXPECT_EQ(h.bar_label(), "Say something...");
    EXPECT_EQ(h.sent(), (std::vector<CM>{CM::SendChat{"hi"}}));
}

// The window shell's Enter on the settings screen, in the frame before the return to play.
void enter_on_settings(MessageWriter<KeyboardInput> keys) {
    keys.write(KeyboardInput{KeyCode::Enter, true, false, 900});
}

// A key pressed on the screen before play (here the settings screen) is not the chat's.
TEST_F(ChatInput, AnEnterPressedBeforeReturningToPlayDoesNotOpenTheChat) {
    h.app.add_systems(Update, VELMORA_SYSTEM(enter_on_settings), in_state(AppState::Settings));
    h.go_to(AppState::Settings);
    h.go_to(AppState::Game);
    h.frame();
    EXPECT_FALSE(h.chat_open());
    h.key(KeyCode::Enter);
    EXPECT_TRUE(h.chat_open()) << "an Enter in play does";
}

TEST_F(ChatInput, WithoutTheBarEnterStillOpensTheChatAndNothingIsSent) {
    h.world().despawn_recursive(h.one_with<HudRoot>());
    h.key(KeyCode::Enter);
    EXPECT_TRUE(h.chat_open());
    h.strokes({{KeyCode::X, "x"}, {KeyCode::Enter, ""}});
    EXPECT_TRUE(h.chat_open());
    EXPECT_TRUE(h.sent().empty());
}

} // namespace
} // namespace velmora::client::testing
