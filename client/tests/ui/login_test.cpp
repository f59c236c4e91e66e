// The login screen: fields, remember-name, login and new-account requests.
#include "screen_harness.hpp"

#include "ui/screens/login.hpp"

#include <fstream>
#include <sstream>

namespace velmora::client::testing {
namespace {

using proto::ClientMessage;

// Checks the login screen against a connected harness: which messages its buttons and the Enter
// key send, and when the remembered name changes. The Login fixture prepares the session and
// connection before the first frame, and fill() types through the real fields. Results are read
// from sent(), from the session and from the options, both in memory and as loaded again by this
// function, which shows what was really saved. RememberedLogin repeats the setup with a name
// already stored.
Options saved_options() {
    return load_options().options;
}

class Login : public ::testing::Test {
  protected:
    // The options go into the harness, and the session and connection are set, before the frame
    // that builds the screen, so that the first build already shows the server address and a saved
    // name.
    explicit Login(Options options = {}) : h(AppState::Login, std::move(options)) {
        h.session().server_addr = "127.0.0.1:25000";
        h.session().account_creation_open = true;
        h.connect();
        h.frame();
    }
    // An empty argument leaves its field untouched and does not clear it. The password comes last,
    // so it keeps the focus when both are given.
    void fill(const std::string& name, const std::string& password) {
        if (!name.empty()) {
            h.click(h.one_with<AccountField>());
            h.type(name);
        }
        if (!password.empty()) {
            h.click(h.one_with<PasswordField>());
            h.type(password);
        }
    }
    Entity remember_row() { return *h.button(MenuAction::ToggleRemember); }
    // The dot's entity exists whether or not the option is on; its display value tells if it is
    // visible.
    bool dot_shown() { return h.world().get<Node>(h.one_with<RememberDot>())->display == Display::Flex; }

    TempFolder folder;
    ScreenHarness h;
};

TEST_F(Login, BuildsItsScreen) {
    EXPECT_EQ(h.texts_under(h.one_with<MenuRoot>()),
              (std::vector<std::string>{"Login", "Server: 127.0.0.1:25000", "account name", "Remember Name",
                                        "password", "Login", "Create Account", "Back", ""}));
    EXPECT_EQ(h.field(h.one_with<AccountField>()).max_len, 24u);
    EXPECT_EQ(h.field(h.one_with<PasswordField>()).max_len, 32u);
    EXPECT_EQ(h.field(h.one_with<PasswordField>()).kind, TextFieldKind::Password);
    EXPECT_FALSE(dot_shown());
}

TEST_F(Login, LoginSendsNameAndPasswordAndNeverShowsThePassword) {
    fill("Anna Lee", "pw with spaces");
    const Entity password_label = h.children_of(h.one_with<PasswordField>()).at(0);
    // "pw with spaces" has 14 characters, so 14 stars, plus the caret while the field is focused.
    // The click on Login takes the focus and with it the caret.
    EXPECT_EQ(h.text_of(password_label), std::string(14, '*') + "_");
    h.click(MenuAction::Login);
    EXPECT_EQ(h.text_of(password_label), std::string(14, '*'));
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{ClientMessage::Login{"Anna Lee", "pw with spaces"}}));
    EXPECT_EQ(h.session().account_name, "Anna Lee");
}

TEST_F(Login, EnterInThePasswordFieldLogsIn) {
    fill("anna", "secret");
    h.press_key(KeyCode::Enter);
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{ClientMessage::Login{"anna", "secret"}}));
}

TEST_F(Login, LoginButtonAndEnterInOneFrameSendOnce) {
    fill("anna", "");
    // Only marked as pressed here, so that the frame run by press_key sees the button and Enter
    // together. Both ask for a login, yet one message goes out. An empty password is allowed.
    h.set_interaction(*h.button(MenuAction::Login), Interaction::Pressed);
    h.press_key(KeyCode::Enter);
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{ClientMessage::Login{"anna", ""}}));
}

TEST_F(Login, EmptyNameSendsNothing) {
    fill("", "secret");
    h.click(MenuAction::Login);
    h.press_key(KeyCode::Enter);
    EXPECT_TRUE(h.sent().empty());
    // The refusal is silent: no message to the server and no notice to the player.
    EXPECT_EQ(h.session().status, "");
}

TEST_F(Login, CreateAccountIsSentEvenWithEmptyFields) {
    // Unlike a login, this request is not held back by an empty name.
    h.click(MenuAction::CreateAccount);
    fill("newbie", "pw");
    h.click(MenuAction::CreateAccount);
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{ClientMessage::CreateAccount{"", ""},
                                                    ClientMessage::CreateAccount{"newbie", "pw"}}));
}

TEST_F(Login, BackClosesTheConnectionFirst) {
    fill("anna", "pw");
    // Both presses are set before the frame runs, so Login and Back compete within it.
    h.set_interaction(*h.button(MenuAction::Login), Interaction::Pressed);
    h.set_interaction(*h.button(MenuAction::Back), Interaction::Pressed);
    h.frame();
    EXPECT_EQ(h.state(), AppState::JoinServer);
    EXPECT_FALSE(h.net().connected);
    // Leaving on purpose must not look like a failed connection, which the join screen would put
    // on its status line.
    EXPECT_FALSE(h.net().reason.has_value());
    // Whatever order the two presses are visited in, the login never reaches the server after the
    // connection is closed; only the goodbye may be there.
    for (const ClientMessage& message : h.sent()) {
        EXPECT_FALSE(std::holds_alternative<ClientMessage::Login>(message.value)) << "login after back";
    }
}

TEST_F(Login, RememberSavesTheNameOnlyWhenLoggingIn) {
    h.click(remember_row());
    EXPECT_TRUE(h.options().remember_name);
    EXPECT_TRUE(dot_shown());
    // The switch itself is saved at once, while the name waits for a login.
    EXPECT_TRUE(saved_options().remember_name);
    fill("anna", "pw");
    EXPECT_EQ(saved_options().saved_name, "") << "typing saves nothing";
    h.click(MenuAction::Login);
    EXPECT_EQ(h.options().saved_name, "anna");
    EXPECT_EQ(saved_options().saved_name, "anna");
}

TEST_F(Login, SwitchingRememberOffClearsTheSavedName) {
    // Sets the options directly, so the first click switches remembering off and clears the name,
    // and the second switches it on again with nothing to restore.
    h.options().remember_name = true;
    h.options().saved_name = "anna";
    h.click(remember_row());
    h.click(remember_row());
    EXPECT_TRUE(h.options().remember_name);
    EXPECT_EQ(h.options().saved_name, "");
    const Options saved = saved_options();
    EXPECT_TRUE(saved.remember_name);
    EXPECT_EQ(saved.saved_name, "");
}

TEST_F(Login, CreateAccountButtonFollowsTheServerFlag) {
    const Entity create = h.one_with<CreateAccountButton>();
    EXPECT_EQ(h.world().get<Node>(create)->display, Display::Flex);
    // The button's entity stays and is hidden through its display value, so the same entity can be
    // checked after the flag changes.
    h.session().account_creation_open = false;
    h.frame();
    EXPECT_EQ(h.world().get<Node>(create)->display, Display::None);
}

class RememberedLogin : public Login {
  protected:
    // Remembering is on with "anna" saved. The values must go through the base constructor,
    // because that already builds the screen.
    RememberedLogin() : Login(Options{false, false, 240, true, "anna"}) {}
};

// A new account asked for with an empty name field (the saved name deleted) leaves the saved name.
TEST_F(RememberedLogin, CreateAccountWithAnEmptyNameKeepsTheSavedName) {
    // The fixture's options are in memory; saving them first gives the check on the saved name
    // below a stored "anna" to find.
    ASSERT_TRUE(save_options(h.options()));
    h.click(h.one_with<AccountField>());
    // One Backspace for each letter of the prefilled "anna".
    for (int i = 0; i < 4; ++i) {
        h.press_key(KeyCode::Backspace);
    }
    ASSERT_EQ(h.field(h.one_with<AccountField>()).text, "");
    // With no name given, just the password is typed and the account field stays empty.
    fill("", "pw");
    h.click(MenuAction::CreateAccount);
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{ClientMessage::CreateAccount{"", "pw"}}));
    EXPECT_TRUE(h.options().remember_name);
    EXPECT_EQ(h.options().saved_name, "anna");
    EXPECT_EQ(saved_options().saved_name, "anna");

    // A name given later is remembered as before.
    h.click(h.one_with<AccountField>());
    h.type("bert");
    h.click(MenuAction::CreateAccount);
    // Asking for a new account with a name replaces the remembered one, in memory and in the saved
    // options, as a login does.
    EXPECT_EQ(h.options().saved_name, "bert");
    EXPECT_EQ(saved_options().saved_name, "bert");
}

TEST_F(RememberedLogin, OpensWithTheSavedNameAndAnEmptyPassword) {
    EXPECT_EQ(h.field(h.one_with<AccountField>()).text, "anna");
    EXPECT_EQ(h.field(h.one_with<AccountField>()).max_len, 24u);
    EXPECT_EQ(h.field(h.one_with<PasswordField>()).text, "");
    EXPECT_TRUE(dot_shown());
    h.click(h.one_with<AccountField>());
    // The caret follows the prefilled name, so typing goes on after it.
    EXPECT_EQ(h.text_of(h.children_of(h.one_with<AccountField>()).at(0)), "anna_");
}

} // namespace
} // namespace velmora::client::testing
