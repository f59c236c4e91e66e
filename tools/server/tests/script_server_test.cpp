/*
 * Drives the scripted server over real loopback sockets, with the test playing the client. The
 * cases cover a script that passes, one that fails on a differing byte, and one that no client
 * ever joins. Each starts a server, does the client's part if there is one, and then judges the
 * report that finish returns.
 */
#include "velmora/script_server/script_server.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora::script {
namespace {

// A plain blocking client socket connected to the server.
int connect_to(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    return fd;
}

// Returns fewer bytes when the peer closes or recv fails, so the caller's comparison fails instead
// of looping forever.
Bytes read_exactly(int fd, std::size_t count) {
    Bytes out(count);
    std::size_t at = 0;
    while (at < count) {
        const ssize_t n = ::recv(fd, out.data() + at, count - at, 0);
        if (n <= 0) {
            break;
        }
        at += static_cast<std::size_t>(n);
    }
    out.resize(at);
    return out;
}

TEST(ScriptServer, FollowsItsScriptAndRecordsWhatArrived) {
    // The six reply bytes leave as 1, 2 and the remaining 3, so the client has to put them
    // together again.
    auto server = ScriptServer::start(
        {Expect{bytes({0, 0, 0, 1, 38})},
         SendSplit{bytes({0, 0, 0, 2, 1, 0}), {1, 2}, std::chrono::milliseconds(5)}, ExpectClosed{}});
    ASSERT_TRUE(server);
    const int fd = connect_to((*server)->port());
    const std::uint8_t logout[] = {0, 0, 0, 1, 38};
    ASSERT_EQ(::send(fd, logout, sizeof(logout), 0), 5);
    EXPECT_EQ(read_exactly(fd, 6), bytes({0, 0, 0, 2, 1, 0}));
    ::close(fd);

    // The client socket is closed before this call; otherwise ExpectClosed would wait until the
    // deadline and fail.
    const Report report = (*server)->finish();
    EXPECT_TRUE(report.passed) << report.failure;
    EXPECT_TRUE(report.client_closed);
    EXPECT_EQ(report.received, bytes({0, 0, 0, 1, 38}));
    ASSERT_EQ(report.messages().size(), 1u);
    EXPECT_EQ(report.messages()[0], proto::ClientMessage(proto::ClientMessage::Logout{}));
}

TEST(ScriptServer, ReportsBytesThatDifferFromTheExpectedOnes) {
    auto server = ScriptServer::start({Expect{bytes({0, 0, 0, 1, 38})}});
    ASSERT_TRUE(server);
    const int fd = connect_to((*server)->port());
    // Only the last byte differs: 37 is 25 in hex, where the script wants 38, which is 26.
    const std::uint8_t other[] = {0, 0, 0, 1, 37};
    ASSERT_EQ(::send(fd, other, sizeof(other), 0), 5);
    const Report report = (*server)->finish();
    ::close(fd);
    EXPECT_FALSE(report.passed);
    EXPECT_EQ(report.failure, "step 0: expected 00 00 00 01 26, got 00 00 00 01 25");
}

TEST(ScriptServer, GivesUpAtItsDeadlineWhenNobodyConnects) {
    // The Close step never runs, because the 50 ms deadline ends the wait for a client first.
    auto server = ScriptServer::start({Close{}}, ServerOptions{std::chrono::milliseconds(50)});
    ASSERT_TRUE(server);
    const Report report = (*server)->finish();
    EXPECT_FALSE(report.passed);
    EXPECT_FALSE(report.connected);
    EXPECT_EQ(report.failure, "no client connected");
}

} // namespace
} // namespace velmora::script
