// Every reason a connection ended for reaches the log, once, whether or not the player ever sees it.
#include "support/client_app.hpp"

#include "proto/server_writer.hpp"

#include <log_capture.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/socket.h>

namespace velmora::client {
namespace {

using SM = proto::ServerMessage;
using testing::ClientApp;
using testing::frames_of;

// Connects `net` to a fresh socket pair and returns the server's end.
UniqueFd connect_pair(NetClient& net) {
    int fds[2];
    // EXPECT rather than ASSERT, because a failing ASSERT returns without a value and this
    // function has to return one.
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    // The client now owns this end; the returned UniqueFd owns the other, so the caller hangs up
    // by resetting or dropping it.
    net.socket.reset(fds[0]);
    net.connected = true;
    return UniqueFd(fds[1]);
}

void send_bytes(const UniqueFd& server, const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(::write(server.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

TEST(DisconnectLog, EachReasonIsLoggedOnceWhenTheConnectionEnds) {
    struct Case {
        std::string name;
        std::function<void(UniqueFd&)> server_does;
        std::string logged;
    };
    const std::vector<Case> cases = {
        {"the server hangs up", [](UniqueFd& server) { server.reset(); }, "disconnected: Connection lost"},
        {"a frame too large",
         [](UniqueFd& server) {
             // The big-endian length is 0x00100001 = 1,048,577, one byte over the cap, and no
             // payload follows, so the header alone must end the connection.
             send_bytes(server, {0x00, 0x10, 0x00, 0x01});
         },
         "disconnected: Protocol error: frame length over cap"},
        {"another protocol version",
         [](UniqueFd& server) {
             send_bytes(server, frames_of({SM::ConnectOk{"0.18.7", true}}));
         },
         "disconnected: Version mismatch (server 0.18.7, client 0.19.0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::LogCapture net_log("client::net");
        ClientApp client;
        client.go_to(AppState::Login);
        // `server` stays open until the iteration ends, so in the two cases that send bytes the
        // reason can only come from those bytes, not from a hang-up.
        UniqueFd server = connect_pair(client.net());
        c.server_does(server);
        for (int frame = 0; frame < 4; ++frame) {
            client.app.update();
        }
        EXPECT_EQ(client.state(), AppState::JoinServer);
        EXPECT_EQ(net_log.count_containing(c.logged), 1u);
        // The bare prefix also counts a line with some other reason, which the count above would
        // miss.
        EXPECT_EQ(net_log.count_containing("disconnected: "), 1u);
    }
}

// A reason that a later one replaces before the dispatcher shows it is still in the log.
TEST(DisconnectLog, AReasonReplacedBeforeItIsShownIsLoggedToo) {
    const test::LogCapture net_log("client::net");
    NetClient net;
    // No app and no poll runs here, so both log lines must be written by set_disconnect_reason
    // itself.
    set_disconnect_reason(net, "first reason");
    set_disconnect_reason(net, "second reason");
    EXPECT_EQ(net.reason, "second reason");
    EXPECT_EQ(net_log.count_containing("disconnected: first reason"), 1u);
    EXPECT_EQ(net_log.count_containing("disconnected: second reason"), 1u);
}

} // namespace
} // namespace velmora::client
