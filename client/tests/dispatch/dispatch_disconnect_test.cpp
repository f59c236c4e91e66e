/*
 * Checks what the client does when its connection ends: the stored reason becomes a status text,
 * admin rights and text focus are reset, and the client falls back to the join screen. The tests
 * place a reason, and in some cases messages in the inbox, before a single update, because the
 * outcome depends on both being handled together and in the right order.
 */
#include "support/client_app.hpp"

#include <gtest/gtest.h>

namespace velmora::client {
namespace {

using SM = proto::ServerMessage;
using testing::ClientApp;

TEST(DispatchDisconnect, ReportsTheReasonOnceAndLeavesTheMenus) {
    struct Case {
        AppState from;
        AppState expected;
    };
    // Intro and JoinServer are left as they are, while the other listed screens fall back to
    // JoinServer.
    const std::vector<Case> cases = {
        {AppState::Intro, AppState::Intro},
        {AppState::JoinServer, AppState::JoinServer},
        {AppState::Login, AppState::JoinServer},
        {AppState::Characters, AppState::JoinServer},
        {AppState::CreateCharacter, AppState::JoinServer},
        {AppState::Settings, AppState::JoinServer},
        {AppState::Info, AppState::JoinServer},
        {AppState::Accounts, AppState::JoinServer},
        {AppState::Game, AppState::JoinServer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.from));
        ClientApp client;
        client.go_to(c.from);
        // The flags and the focus are set beforehand so that a reset can be seen.
        client.session().is_admin = true;
        client.session().account_creation_open = true;
        client.res<HudFlags>().admin_open = true;
        client.res<HudFlags>().inventory_open = true;
        client.res<TextFocus>().field = Entity{4, 1};
        client.net().reason = "connection timed out";
        client.app.update();

        EXPECT_EQ(client.state(), c.expected);
        EXPECT_EQ(client.session().status, "Disconnected: connection timed out");
        EXPECT_FALSE(client.session().is_admin);
        EXPECT_FALSE(client.session().account_creation_open);
        EXPECT_FALSE(client.res<HudFlags>().admin_open);
        EXPECT_TRUE(client.res<HudFlags>().inventory_open) << "only the admin window is closed";
        EXPECT_FALSE(client.res<TextFocus>().field);
        EXPECT_FALSE(client.net().reason);

        // Overwriting the status exposes a second report, which the unchanged text would have
        // hidden.
        client.session().status = "later";
        client.app.update();
        EXPECT_EQ(client.session().status, "later") << "a reason is reported once";
    }
}

// The character list and the reason are picked up by the same update, so a lost connection must
// not discard what had already arrived.
TEST(DispatchDisconnect, MessagesThatArrivedBeforeTheEndAreAppliedFirst) {
    ClientApp client;
    client.go_to(AppState::Login);
    client.net().inbox.push_back(SM::CharacterList{{proto::CharacterSummary{"Ann", "Rogue", 1, {}}}, 3, {}});
    client.net().reason = "Connection lost";
    client.app.update();
    EXPECT_EQ(client.session().characters.size(), 1u);
    EXPECT_EQ(client.session().status, "Disconnected: Connection lost");
    EXPECT_EQ(client.state(), AppState::JoinServer);
    EXPECT_TRUE(client.net().inbox.empty());
}

// A refusal followed by the plain reason "Connection lost" is shown in its place, since it says
// more about why the server hung up. A more specific reason wins, as the third case shows with a
// protocol error.
TEST(DispatchDisconnect, AServerThatRefusesAndHangsUpShowsItsRefusal) {
    struct Case {
        SM refusal;
        std::string reason;
        std::string status;
    };
    const std::vector<Case> cases = {
        {SM::LoginFail{"Wrong password"}, "Connection lost", "Disconnected: Wrong password"},
        {SM::ConnectFail{"Server full"}, "Connection lost", "Disconnected: Server full"},
        // Another kind of failure is worth more than the refusal before it.
        {SM::LoginFail{"Wrong password"}, "Protocol error: frame length over cap",
         "Disconnected: Protocol error: frame length over cap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        ClientApp client;
        client.go_to(AppState::Login);
        client.net().inbox.push_back(c.refusal);
        client.net().reason = c.reason;
        client.app.update();
        EXPECT_EQ(client.session().status, c.status);
        EXPECT_EQ(client.state(), AppState::JoinServer);
    }
}

// LoginOk asks for the Characters screen and grants admin rights, then the disconnect asks for
// JoinServer and takes the rights back. Reversing the two steps would leave the player in a menu
// without a connection.
TEST(DispatchDisconnect, ALoginAcceptedJustBeforeTheEndStillEndsOnTheJoinScreen) {
    ClientApp client;
    client.go_to(AppState::Login);
    client.net().inbox.push_back(SM::LoginOk{{}, true, 2});
    client.net().reason = "Connection lost";
    client.app.update();
    EXPECT_EQ(client.state(), AppState::JoinServer) << "the later request wins";
    EXPECT_FALSE(client.session().is_admin);
}

} // namespace
} // namespace velmora::client
