// The intro and join-server screens.
#include "screen_harness.hpp"

#include "ui/screens/join.hpp"

#include <sys/socket.h>

namespace velmora::client::testing {
namespace {

// Runs the intro and join-server screens in a ScreenHarness and checks what their buttons and
// address field do. A test picks the starting AppState, runs one frame so that the screen's
// entities exist, then presses or types and reads back the state, session, connection and exit
// request. The Join fixture does the first two steps in its constructor. The address typed ends up
// in the session's server_addr, while progress and failure of the connect show in its status.
TEST(Intro, BuildsTitleButtonsAndStatusLine) {
    TempFolder folder;
    ScreenHarness h(AppState::Intro);
    h.frame();
    const Entity root = h.one_with<MenuRoot>();
    EXPECT_EQ(h.texts_under(root),
              (std::vector<std::string>{"VelmoraGame", "Join Server", "Info", "Settings", "Quit Game", ""}));
    EXPECT_EQ(h.world().get<Text>(h.children_of(root).at(0))->font_size, 64);
}

TEST(Intro, ButtonsLeadToTheirStates) {
    struct Case {
        MenuAction action;
        AppState next;
    };
    for (const Case& c :
         {Case{MenuAction::JoinServer, AppState::JoinServer}, Case{MenuAction::Info, AppState::Info},
          Case{MenuAction::Settings, AppState::Settings}}) {
        // Each case needs its own harness, because the click leaves the intro screen and its
        // buttons.
        TempFolder folder;
        ScreenHarness h(AppState::Intro);
        // Seeded with Game so that finding Intro later proves the Settings click wrote it, not
        // that it was the starting value.
        h.world().resource_mut<SettingsReturn>()->state = AppState::Game;
        h.frame();
        h.click(c.action);
        EXPECT_EQ(h.state(), c.next) << static_cast<int>(c.action);
        if (c.next == AppState::Settings) {
            EXPECT_EQ(h.world().resource<SettingsReturn>()->state, AppState::Intro);
        }
    }
}

TEST(Intro, QuitWritesTheExitMessageAndSendsNothing) {
    TempFolder folder;
    ScreenHarness h(AppState::Intro);
    // Connected first, so that a message sent on quitting would show up in sent().
    h.connect();
    h.frame();
    h.set_interaction(*h.button(MenuAction::Quit), Interaction::Pressed);
    h.frame();
    ASSERT_TRUE(h.app().exit_requested().has_value());
    EXPECT_EQ(h.app().exit_requested()->code, 0);
    EXPECT_TRUE(h.sent().empty());
}

TEST(Intro, HoldingAButtonActsOnce) {
    TempFolder folder;
    ScreenHarness h(AppState::Settings);
    h.frame();
    const Entity up = *h.button(MenuAction::FrameLimitUp);
    h.set_interaction(up, Interaction::Pressed);
    for (int i = 0; i < 5; ++i) {
        h.frame();
    }
    // One step of 10 from the default 240. Acting on each of the five held frames would have gone
    // on past 250.
    EXPECT_EQ(h.options().frame_limit, 250u);
}

class Join : public ::testing::Test {
  protected:
    Join() : h(AppState::JoinServer) { h.frame(); }
    // The last click drops the focus but leaves the text in the field, so a key pressed afterwards
    // is not handled as typing.
    void type_address(const std::string& text) {
        h.click(h.one_with<IpField>());
        h.type(text);
        h.click_nowhere();
    }
    // Connects are aimed at a port nobody listens on through the typed text; what matters here is
    // what the screen records and starts.
    TempFolder folder;
    ScreenHarness h;
};

TEST_F(Join, BuildsItsScreen) {
    EXPECT_EQ(h.texts_under(h.one_with<MenuRoot>()),
              (std::vector<std::string>{"Join Server", std::string(DEFAULT_SERVER_HOST), "Local Server",
                                        "server ip (e.g. 127.0.0.1)", "Connect", "Back", ""}));
    EXPECT_EQ(h.field(h.one_with<IpField>()).max_len, 64u);
    EXPECT_EQ(h.field(h.one_with<IpField>()).kind, TextFieldKind::Address);
}

TEST_F(Join, ConnectButtonsRecordTheAddressAndStartConnecting) {
    struct Case {
        const char* typed;
        MenuAction action;
        std::string address;
    };
    for (const Case& c :
         {Case{"", MenuAction::Connect, "127.0.0.1:25000"},
          Case{"example", MenuAction::Connect, "example:25000"},
          Case{"10.0.0.5:4000", MenuAction::Connect, "10.0.0.5:4000"},
          Case{"ignored", MenuAction::LocalServer, "127.0.0.1:25000"},
          Case{"ignored", MenuAction::DefaultServer, std::string(DEFAULT_SERVER_HOST) + ":25000"}}) {
        TempFolder folder;
        ScreenHarness join(AppState::JoinServer);
        join.frame();
        join.click(join.one_with<IpField>());
        join.type(c.typed);
        join.click(c.action);
        EXPECT_EQ(join.session().server_addr, c.address) << c.typed;
        // The attempt may still be running, have succeeded or have failed by now, so any of the
        // three shows that it was started.
        EXPECT_TRUE(join.net().connecting || join.net().connected || join.net().reason.has_value());
        disconnect(join.net());
    }
}

TEST_F(Join, EnterConnectsWithTheFieldUnfocused) {
    type_address("10.0.0.5:4000");
    ASSERT_FALSE(h.focus().field.has_value());
    h.press_key(KeyCode::Enter);
    EXPECT_EQ(h.session().server_addr, "10.0.0.5:4000");
    EXPECT_EQ(h.session().status, "Connecting...");
    disconnect(h.net());
}

TEST_F(Join, ConnectedMovesToLoginEvenWhenBackIsPressed) {
    h.connect();
    // Set without running a frame, so that the next one sees the finished connection and the Back
    // press together.
    h.set_interaction(*h.button(MenuAction::Back), Interaction::Pressed);
    h.frame();
    EXPECT_EQ(h.state(), AppState::Login);
    EXPECT_TRUE(h.net().connected) << "leaving for the login screen keeps the connection";
}

TEST_F(Join, FailureReasonIsTakenOntoTheStatusLine) {
    h.net().reason = "Connection refused";
    h.frame();
    EXPECT_EQ(h.session().status, "Connection failed: Connection refused");
    // The reason is moved, not copied: once it is on the status line it is cleared and cannot be
    // reported again.
    EXPECT_FALSE(h.net().reason.has_value());
    h.frame();
    EXPECT_EQ(h.text_of(h.one_with<NoticeText>()), "Connection failed: Connection refused");
}

TEST_F(Join, BackDuringAConnectAbandonsIt) {
    h.click(MenuAction::LocalServer);
    ASSERT_TRUE(h.net().connecting || h.net().reason.has_value());
    // An attempt that has failed already would put its reason on the status line in the next
    // frame, and the check for "Connecting..." below would not hold.
    h.net().reason.reset();
    h.click(MenuAction::Back);
    EXPECT_EQ(h.state(), AppState::Intro);
    EXPECT_FALSE(h.net().connecting);
    EXPECT_FALSE(h.net().connected);
    EXPECT_EQ(h.session().status, "Connecting...") << "the status stays and shows on the intro screen";
}

} // namespace
} // namespace velmora::client::testing
