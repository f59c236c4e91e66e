/*
 * Tests how a client's connection attempt starts, succeeds, fails, times out and is dropped, using
 * loopback sockets. start_connect only begins an attempt: it sets `connecting`, and the worker's
 * outcome waits in the channel behind `connect_rx` until a poll_net call turns it into a connected
 * socket or a `reason`. poll_net takes the current time as an argument, so the tests reach the
 * ten-second limit by passing later instants instead of waiting. pretend_connecting stands in for
 * the worker where a test has to choose when, or whether, an outcome arrives. The ConnectWorker
 * tests call resolve_address and connect_first directly, without a NetClient.
 */
#include "support/net_helpers.hpp"
#include "support/scripted_server.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <poll.h>

namespace velmora::client {
namespace {

using namespace std::chrono_literals;
using testing::closed_port;
using testing::kLogout;
using testing::loopback_endpoint;
using testing::poll_until_connect_ends;
using testing::serve;
namespace script = velmora::script;

// 111 is the value of ECONNREFUSED on Linux, so the expected text is tied to that platform.
std::string refused_text() {
    return std::string(std::strerror(ECONNREFUSED)) + " (os error 111)";
}

// Puts `net` in the state start_connect leaves it in, with the worker's end of the channel returned
// to the test instead of a worker thread.
ConnectChannel::Sender pretend_connecting(NetClient& net, std::chrono::steady_clock::time_point started) {
    auto [sender, receiver] = ConnectChannel::make();
    net.connecting = true;
    net.connect_rx.emplace(std::move(receiver));
    net.connect_started = started;
    // A structured binding is not moved implicitly on return, so a plain `return sender` would ask
    // for a copy.
    return std::move(sender);
}

TEST(NetConnect, ARefusedPortBecomesTheReason) {
    NetClient net;
    start_connect(net, "127.0.0.1:" + std::to_string(closed_port()));
    // Even a refusal that comes at once is seen only by a poll, so the attempt still counts as
    // running here.
    EXPECT_TRUE(net.connecting);
    ASSERT_TRUE(poll_until_connect_ends(net));
    EXPECT_FALSE(net.connected);
    EXPECT_EQ(net.reason, refused_text());
    EXPECT_FALSE(net.connect_rx);
}

TEST(NetConnect, ASendWhileConnectingIsRefusedAndQueuesNothing) {
    auto server = serve({});
    NetClient net;
    start_connect(net, server->address());
    // The worker may already have its socket by now, but `connected` changes only in a poll and
    // none has run, so the refusal does not depend on timing.
    EXPECT_FALSE(send_message(net, proto::ClientMessage::Logout{}));
    EXPECT_TRUE(net.outbound.empty());
    ASSERT_TRUE(poll_until_connect_ends(net));
    EXPECT_TRUE(net.connected);
    EXPECT_EQ(net.socket.get() >= 0, true);
    disconnect(net);
    (void)server->finish();
}

TEST(NetConnect, TheWatchdogFiresOnlyAfterMoreThanTenSeconds) {
    struct Case {
        std::chrono::nanoseconds elapsed;
        bool gives_up;
    };
    // The limit itself still counts as in time: at exactly 10 s the waiting socket is adopted, and
    // one nanosecond later it is given up.
    for (const Case c : {Case{10s, false}, Case{10s + 1ns, true}}) {
        SCOPED_TRACE(c.elapsed.count());
        auto server = serve({script::ExpectClosed{}});
        NetClient net;
        const auto started = std::chrono::steady_clock::now();
        auto sender = pretend_connecting(net, started);
        // The worker's connected socket is waiting when the poll runs; the watchdog still decides first.
        auto connected = connect_first({loopback_endpoint(server->port())});
        ASSERT_TRUE(connected);
        // The outcome carries the socket into the channel, so when the watchdog drops the channel
        // the socket has to be closed with it; `client_closed` below checks that from the server's
        // side.
        ASSERT_TRUE(sender.send(std::move(connected)));

        poll_net(net, started + c.elapsed);
        EXPECT_FALSE(net.connecting);
        EXPECT_FALSE(net.connect_rx);
        EXPECT_EQ(net.connected, !c.gives_up);
        if (c.gives_up) {
            EXPECT_EQ(net.reason, "connection timed out");
            EXPECT_EQ(net.socket.get(), -1);
        } else {
            EXPECT_FALSE(net.reason);
        }
        // In the 10 s case this sends Logout and closes the socket, which lets the server's script
        // end; after a give-up there is no connection left to say it on.
        disconnect(net);
        const script::Report report = server->finish();
        EXPECT_TRUE(report.client_closed) << "the socket of a given-up connect is closed";
        EXPECT_EQ(report.received.empty(), c.gives_up) << "only a connected client says Logout";
    }
}

TEST(NetConnect, AWorkerThatStillRunsIsGivenUpAfterTenSeconds) {
    NetClient net;
    const auto started = std::chrono::steady_clock::now();
    auto sender = pretend_connecting(net, started);
    poll_net(net, started + 5s);
    EXPECT_TRUE(net.connecting);
    poll_net(net, started + 11s);
    EXPECT_FALSE(net.connecting);
    EXPECT_FALSE(net.connect_rx);
    EXPECT_EQ(net.reason, "connection timed out");
    // Giving up destroyed the receiver, so a worker that finishes late learns from the failed send
    // that its result is unwanted.
    EXPECT_FALSE(sender.send(ConnectOutcome(Err{std::string("late")}))) << "nobody waits any more";
}

TEST(NetConnect, AConnectWithoutAWorkerResultEndsWithItsReason) {
    {
        NetClient net;
        // `connecting` without a channel: there is nothing to wait for, so the first poll ends the
        // attempt instead of leaving it to the watchdog.
        net.connecting = true;
        poll_net(net, std::chrono::steady_clock::now());
        EXPECT_EQ(net.reason, "connect lost");
        EXPECT_FALSE(net.connecting);
    }
    {
        NetClient net;
        // Here the channel exists but its sender is destroyed before sending, which the poll must
        // tell apart from a worker that is still busy.
        auto sender = pretend_connecting(net, std::chrono::steady_clock::now());
        { auto gone = std::move(sender); } // the worker ended without a result
        poll_net(net, std::chrono::steady_clock::now());
        EXPECT_EQ(net.reason, "connect worker died");
        EXPECT_FALSE(net.connecting);
    }
}

TEST(NetConnect, StartingAnotherConnectSaysLogoutOnTheOldOne) {
    auto first = serve({script::Expect{kLogout}, script::ExpectClosed{}});
    auto second = serve({});
    NetClient net;
    start_connect(net, first->address());
    ASSERT_TRUE(poll_until_connect_ends(net));
    ASSERT_TRUE(net.connected);
    net.reason = "old reason";

    start_connect(net, second->address());
    EXPECT_FALSE(net.reason) << "a new attempt drops the old reason";
    EXPECT_TRUE(net.connecting);
    EXPECT_FALSE(net.connected);
    // No poll has run since the second start_connect, so the Logout and the close that this script
    // waits for must both come from that call.
    const script::Report report = first->finish();
    EXPECT_TRUE(report.passed) << report.failure;

    ASSERT_TRUE(poll_until_connect_ends(net));
    EXPECT_TRUE(net.connected);
    disconnect(net);
    (void)second->finish();
}

TEST(NetConnect, DisconnectDropsBuffersAndInboxButKeepsAPendingReason) {
    auto server = serve({script::send(proto::ServerMessage::CharacterCreated{}), script::Expect{kLogout},
                         script::ExpectClosed{}});
    NetClient net;
    start_connect(net, server->address());
    ASSERT_TRUE(poll_until_connect_ends(net));
    // No app runs here to take messages out, so the decoded message stays in the inbox for
    // disconnect to drop.
    ASSERT_TRUE(testing::keep_going_until([&] { poll_net(net, std::chrono::steady_clock::now()); },
                                          [&] { return !net.inbox.empty(); }));
    // Half of a four-byte length header, as if a frame had been cut off; left in place, it would
    // be read as the start of the next connection's first frame.
    net.recv_buf = {0, 0};
    net.reason = "kept";
    disconnect(net);
    EXPECT_TRUE(net.inbox.empty()) << "nothing of a dropped connection reaches the state";
    EXPECT_TRUE(net.recv_buf.empty());
    EXPECT_TRUE(net.outbound.empty());
    EXPECT_EQ(net.reason, "kept");
    EXPECT_FALSE(net.connected);
    EXPECT_FALSE(net.connect_started);
    EXPECT_TRUE(server->finish().passed);
}

TEST(NetConnect, WritingToAClosedPeerDoesNotRaiseSigpipe) {
    // The default action of SIGPIPE ends the process; the client must never trigger it.
    ASSERT_EQ(std::signal(SIGPIPE, SIG_DFL), SIG_DFL);
    auto server = serve({script::Close{}});
    NetClient net;
    start_connect(net, server->address());
    ASSERT_TRUE(poll_until_connect_ends(net));
    ASSERT_TRUE(net.connected);
    EXPECT_TRUE(server->finish().passed);
    // Gives the close time to reach the client's socket before the first write.
    std::this_thread::sleep_for(50ms);
    bool any_failed = false;
    // The first write after the peer has closed can still succeed, because the kernel learns of
    // the closed socket only from the reply. Later writes fail, hence several tries with a pause
    // between them.
    for (int i = 0; i < 5; ++i) {
        any_failed |= !send_message(net, proto::ClientMessage::SendChat{"still there?"});
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(any_failed);
    // The failed send only returns false; the poll is what turns it into a reason.
    poll_net(net, std::chrono::steady_clock::now());
    EXPECT_EQ(net.reason, "Connection lost");
}

TEST(ConnectWorker, ResolvesAddressTexts) {
    struct Case {
        std::string text;
        int family; // 0: refused
    };
    // The refused texts cover a missing and an empty port, 70000 (above 65535), trailing letters,
    // an empty host, a sign before the port, and brackets around an IPv4 address. -1 stands for
    // localhost, which may resolve to either family or both, so only its port is checked.
    const std::vector<Case> cases = {
        {"127.0.0.1:7000", AF_INET}, {"[::1]:7000", AF_INET6}, {"localhost:7000", -1}, {"127.0.0.1", 0},
        {"127.0.0.1:", 0},           {"127.0.0.1:70000", 0},   {"127.0.0.1:7x", 0},    {":7000", 0},
        {"127.0.0.1:+80", 0},        {"[127.0.0.1]:80", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto resolved = resolve_address(c.text);
        if (c.family == 0) {
            EXPECT_FALSE(resolved);
            continue;
        }
        ASSERT_TRUE(resolved) << resolved.error();
        ASSERT_FALSE(resolved->empty());
        // The storage holds either address family, so ss_family must be read first to choose the
        // struct; the port in it is in network byte order.
        for (const Endpoint& endpoint : resolved.value()) {
            const auto port = endpoint.address.ss_family == AF_INET
                                  ? reinterpret_cast<const sockaddr_in*>(&endpoint.address)->sin_port
                                  : reinterpret_cast<const sockaddr_in6*>(&endpoint.address)->sin6_port;
            EXPECT_EQ(ntohs(port), 7000);
        }
        if (c.family > 0) {
            EXPECT_EQ(resolved->size(), 1u);
            EXPECT_EQ(resolved->front().address.ss_family, c.family);
        }
    }
}

// A loopback listener whose accept queue is full: the kernel drops further connection requests, so a
// connect to it neither succeeds nor fails until its time-out.
struct FullListener {
    FullListener() {
        listener.reset(::socket(AF_INET, SOCK_STREAM, 0));
        // The port is left at 0 so that the kernel picks a free one; getsockname then writes the
        // chosen port back into `address`, which the fillers connect to.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listener.get(), 0);
        ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // Queue connections until one is left waiting; a handful is plenty.
        for (int i = 0; i < 8 && !full; ++i) {
            // Non-blocking, because a blocking connect would hang here as soon as the queue is
            // full.
            UniqueFd filler(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
            ::connect(filler.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address));
            pollfd entry{filler.get(), POLLOUT, 0};
            // A finished connect makes the socket writable, so 0 (nothing within 200 ms) means
            // this request was left waiting and the queue is full. The loop stops there; if eight
            // fillers do not get that far, `full` stays false and the tests stop at their first
            // assertion.
            full = ::poll(&entry, 1, 200) == 0;
            // Kept open as long as the listener, since these connections are what fills the queue.
            fillers.push_back(std::move(filler));
        }
    }
    UniqueFd listener;
    std::vector<UniqueFd> fillers;
    std::uint16_t port = 0;
    bool full = false;
};

TEST(ConnectWorker, AnAddressThatNeverAnswersTimesOut) {
    FullListener silent;
    ASSERT_TRUE(silent.full) << "the accept queue did not fill";
    const auto started = std::chrono::steady_clock::now();
    const ConnectOutcome outcome = connect_first({loopback_endpoint(silent.port)}, 300ms);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), std::string(std::strerror(ETIMEDOUT)) + " (os error 110)");
    // Only the lower bound is checked: a busy machine may take longer, but an earlier return would
    // mean that the time-out was not waited for.
    EXPECT_GE(took, 300ms);
}

TEST(NetConnect, ASilentServerIsGivenUpByTheWatchdog) {
    FullListener silent;
    ASSERT_TRUE(silent.full) << "the accept queue did not fill";
    NetClient net;
    start_connect(net, "127.0.0.1:" + std::to_string(silent.port));
    // The attempt's own start time, not a second clock reading, so that 10 s + 1 ns below lies
    // exactly one nanosecond past the limit.
    const auto started = *net.connect_started;
    std::this_thread::sleep_for(100ms);
    poll_net(net, std::chrono::steady_clock::now());
    EXPECT_TRUE(net.connecting) << "the worker still waits for an answer";
    poll_net(net, started + 10s + 1ns);
    EXPECT_FALSE(net.connecting);
    EXPECT_FALSE(net.connected);
    EXPECT_EQ(net.reason, "connection timed out");
}

TEST(ConnectWorker, TriesOnlyTheFirstFourAddresses) {
    auto server = serve({});
    std::vector<Endpoint> endpoints;
    // Four refusing ports use up all the tries, so the outcome is a refusal although the fifth
    // endpoint would accept.
    for (int i = 0; i < 4; ++i) {
        endpoints.push_back(loopback_endpoint(closed_port()));
    }
    endpoints.push_back(loopback_endpoint(server->port())); // the fifth answers, but is never tried
    endpoints.push_back(loopback_endpoint(closed_port()));
    const ConnectOutcome outcome = connect_first(endpoints);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), refused_text());

    std::swap(endpoints[3], endpoints[4]); // now the fourth answers
    EXPECT_TRUE(connect_first(endpoints));
    (void)server->finish();

    // With nothing to try there is no system error to report, so the empty list has a text of its
    // own.
    EXPECT_EQ(connect_first({}).error(), "no addresses resolved");
}

} // namespace
} // namespace velmora::client
