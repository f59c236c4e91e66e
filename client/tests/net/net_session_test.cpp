// The client against the scripted server on 127.0.0.1, with the app running headless.
#include "support/client_app.hpp"
#include "support/net_helpers.hpp"
#include "support/scripted_server.hpp"

#include "proto/server_writer.hpp"

#include <gtest/gtest.h>

namespace velmora::client {
namespace {

using SM = proto::ServerMessage;
using testing::ClientApp;
using testing::kConnectOk;
using testing::keep_going_until;
using testing::kLogout;
using testing::serve;
namespace script = velmora::script;

// ClientMessage::Login { account_name: "alice", password: "secret" }.
const script::Bytes kLoginAlice =
    script::bytes({0, 0, 0, 14, 0, 5, 'a', 'l', 'i', 'c', 'e', 6, 's', 'e', 'c', 'r', 'e', 't'});

// Connects the way the join screen does and then shows the login screen.
void connect_and_show_login(ClientApp& client, const script::ScriptServer& server) {
    client.go_to(AppState::JoinServer);
    start_connect(client.net(), server.address());
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(client.update_until([&] { return client.net().connected; }));
    client.go_to(AppState::Login);
}

TEST(NetSession, ConnectsChecksTheVersionLogsInAndReceivesTheCharacterList) {
    proto::CharacterSummary ann{"Ann", "Priest", 4, {}};
    proto::CharacterSummary bo{"Bo", "Rogue", 1, {}};
    // Encoded by hand because SendSplit below cuts the raw bytes: the first piece of 1 byte ends
    // inside the length header, so the client has to join the pieces before it can decode the
    // frame.
    const auto login_ok = proto::encode_server_frame(SM::LoginOk{{ann}, false, 3});
    auto server = serve({
        script::Send{kConnectOk},
        script::Expect{kLoginAlice},
        script::SendSplit{login_ok, {1, 3, 5}, std::chrono::milliseconds(15)}, // arrives in pieces
        script::send(SM::CharacterList{{ann, bo}, 3, {"Warrior", "Priest"}}),
        script::Expect{kLogout},
        script::ExpectClosed{},
    });
    ClientApp client;
    connect_and_show_login(client, *server);
    // The script expects the login only after its ConnectOk, and this status shows that the client
    // has accepted the version.
    ASSERT_TRUE(client.update_until([&] { return client.session().status == "Connected."; }));
    EXPECT_TRUE(client.session().account_creation_open);

    ASSERT_TRUE(send_message(client.net(), proto::ClientMessage::Login{"alice", "secret"}));
    // LoginOk brings only Ann, so two characters can only mean that the CharacterList after it was
    // applied as well.
    ASSERT_TRUE(client.update_until([&] { return client.session().characters.size() == 2; }));
    EXPECT_EQ(client.state(), AppState::Characters);
    // One step for the list in LoginOk and one for the CharacterList.
    EXPECT_EQ(client.session().characters_rev, 2u);
    EXPECT_EQ(client.session().unlocked_classes, (std::vector<std::string>{"Warrior", "Priest"}));
    EXPECT_EQ(client.session().max_characters, 3u);

    // The script still waits for the Logout and the close, so the client must disconnect before
    // finish() is asked for the report.
    disconnect(client.net());
    const script::Report report = server->finish();
    EXPECT_TRUE(report.passed) << report.failure;
    EXPECT_TRUE(report.client_closed);
}

TEST(NetSession, AnotherProtocolVersionSendsLogoutClosesAndIsReported) {
    // The LoginOk follows at once with its admin flag set, so `is_admin` below would turn true if
    // the client went on applying messages after the mismatch.
    auto server = serve({script::send(SM::ConnectOk{"0.18.0", true}), script::send(SM::LoginOk{{}, true, 1}),
                         script::Expect{kLogout}, script::ExpectClosed{}});
    ClientApp client;
    connect_and_show_login(client, *server);
    ASSERT_TRUE(client.update_until([&] { return client.state() == AppState::JoinServer; }));
    EXPECT_EQ(client.session().status,
              "Disconnected: Version mismatch (server 0.18.0, client 0.19.0) \u2014 update the client");
    EXPECT_FALSE(client.net().connected);
    EXPECT_FALSE(client.session().is_admin) << "the login after the mismatch was never applied";
    const script::Report report = server->finish();
    EXPECT_TRUE(report.passed) << report.failure;
}

TEST(NetSession, AFinalRefusalBeforeTheServerClosesReachesTheStatusLine) {
    struct Case {
        std::string name;
        script::Script steps;
        bool log_in;
        std::string status;
    };
    std::vector<Case> cases;
    {
        // The refusal and the close reach the client in the same read.
        script::Bytes refusal = kConnectOk;
        // Joined to the ConnectOk in one byte string, so that a single Send carries both and the
        // close follows directly.
        const auto full = proto::encode_server_frame(SM::ConnectFail{"Server full"});
        refusal.insert(refusal.end(), full.begin(), full.end());
        cases.push_back(
            {"full server", {script::Send{refusal}, script::Close{}}, false, "Disconnected: Server full"});
    }
    cases.push_back({"wrong password",
                     {script::Send{kConnectOk}, script::Expect{kLoginAlice},
                      script::send(SM::LoginFail{"Wrong password"}), script::Close{}},
                     true,
                     "Disconnected: Wrong password"});
    cases.push_back({"plain close", {script::Close{}}, false, "Disconnected: Connection lost"});

    // Not const, because each case's script is moved into its server; a case can run only once.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto server = serve(std::move(c.steps));
        ClientApp client;
        client.go_to(AppState::Login);
        start_connect(client.net(), server->address());
        // Either end of the attempt will do: a server that closes at once may be connected and
        // lost again before the condition is checked, and waiting for `connected` alone would then
        // never finish.
        ASSERT_TRUE(client.update_until([&] { return client.net().connected || !client.net().connecting; }));
        if (c.log_in) {
            ASSERT_TRUE(client.update_until([&] { return client.session().status == "Connected."; }));
            ASSERT_TRUE(send_message(client.net(), proto::ClientMessage::Login{"alice", "secret"}));
        }
        ASSERT_TRUE(client.update_until([&] { return client.state() == AppState::JoinServer; }));
        // The close follows the refusal, so the server's own text must not be replaced by
        // "Connection lost"; only the plain close, which sends no text, shows that.
        EXPECT_EQ(client.session().status, c.status);
        EXPECT_FALSE(client.net().connected);
        const script::Report report = server->finish();
        EXPECT_TRUE(report.passed) << report.failure;
    }
}

TEST(NetSession, BrokenFramesEndTheConnectionWithAProtocolError) {
    struct Case {
        script::Bytes bytes;
        std::string reason; // empty: the connection stays
    };
    // Each entry starts with a four-byte big-endian length. 0x00100001 is one over the cap of
    // 0x00100000 = 1,048,576, and 0xFFFFFFFF is the largest value the header can hold. The next
    // two lengths are fine but their payloads are not: variant 34 is one past the last index, 33,
    // and the two bytes 2, 7 end before variant 2 is complete.
    const std::vector<Case> cases = {
        {script::bytes({0x00, 0x10, 0x00, 0x01, 0, 0, 0}), "Protocol error: frame length over cap"},
        {script::bytes({0xFF, 0xFF, 0xFF, 0xFF}), "Protocol error: frame length over cap"},
        {script::bytes({0, 0, 0, 1, 34}), "Protocol error: undecodable frame (1 B): OtherString(\"invalid "
                                          "value: integer `34`, expected variant "
                                          "index 0 <= i < 34\")"},
        {script::bytes({0, 0, 0, 2, 2, 7}),
         "Protocol error: undecodable frame (2 B): UnexpectedEnd { additional: 1 }"},
        // A header of exactly the largest payload is fine; the client waits for the rest.
        {script::bytes({0x00, 0x10, 0x00, 0x00, 1, 2, 3}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        auto server = serve({script::Send{c.bytes}});
        NetClient net;
        start_connect(net, server->address());
        ASSERT_TRUE(testing::poll_until_connect_ends(net));
        ASSERT_TRUE(net.connected);
        const auto poll = [&] { poll_net(net, std::chrono::steady_clock::now()); };
        if (c.reason.empty()) {
            // All seven bytes stay buffered, the four of the header included: nothing is consumed
            // until the whole frame is there.
            EXPECT_TRUE(keep_going_until(poll, [&] { return net.recv_buf.size() == c.bytes.size(); }));
            // A second poll with nothing new to read must neither drop the partial frame nor take
            // the silence for an error.
            poll();
            EXPECT_TRUE(net.connected);
            EXPECT_FALSE(net.reason);
            EXPECT_EQ(net.recv_buf.size(), c.bytes.size()) << "the partial frame waits for its rest";
        } else {
            ASSERT_TRUE(keep_going_until(poll, [&] { return net.reason.has_value(); }));
            EXPECT_EQ(*net.reason, c.reason);
            EXPECT_FALSE(net.connected);
            EXPECT_EQ(net.socket.get(), -1);
        }
        // Only the partial-frame case is still connected here; the others were closed by the poll
        // that set their reason.
        disconnect(net);
        (void)server->finish();
    }
}

TEST(NetSession, AStalledServerFillsTheBacklogAndThenTheConnectionIsLost) {
    auto server =
        serve({script::StopReading{}}, script::ServerOptions{std::chrono::milliseconds(15000), 4096});
    NetClient net;
    start_connect(net, server->address());
    ASSERT_TRUE(testing::poll_until_connect_ends(net));
    ASSERT_TRUE(net.connected);

    const proto::ClientMessage line = proto::ClientMessage::SendChat{std::string(64 * 1024, 'x')};
    bool refused = false;
    // No poll runs inside the loop, so what the socket does not take piles up in `outbound` until
    // a send is refused.
    for (int i = 0; i < 4096 && !refused; ++i) { // at most 256 MiB, far beyond any socket buffer
        const bool sent = send_message(net, line);
        if (sent) {
            ASSERT_LE(net.outbound.size(), kOutboundBacklogLimit);
        } else {
            refused = true;
            // The message that crosses the limit stays in `outbound` even though its send returns
            // false, so the size is over the limit here, while after each successful send it was
            // at or below it.
            EXPECT_GT(net.outbound.size(), kOutboundBacklogLimit);
            EXPECT_TRUE(net.connected) << "a failed send changes nothing by itself";
        }
    }
    // Tells a real refusal from a loop that merely ran out of tries.
    ASSERT_TRUE(refused);
    // The poll after the refused send is what ends the connection and gives the reason.
    poll_net(net, std::chrono::steady_clock::now());
    EXPECT_FALSE(net.connected);
    EXPECT_EQ(net.reason, "Connection lost");
    (void)server->finish();
}

} // namespace
} // namespace velmora::client
