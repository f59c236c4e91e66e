// A server that sends faster than the client reads: the connection's poll keeps its memory bounded,
// and every frame still arrives, in order.
#include "env/unique_fd.hpp"
#include "net/net.hpp"

#include "proto/frame.hpp"
#include "proto/server_writer.hpp"
#include "support/net_helpers.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace velmora::client {
namespace {

using SM = proto::ServerMessage;
using testing::frames_of;

// A server end that writes `bytes` in pieces of random sizes and then closes. Before the thread starts,
// the socket is filled until it would block, so the first poll already finds far more than one poll
// may take.
class FloodingServer {
  public:
    FloodingServer(UniqueFd socket, std::vector<std::uint8_t> bytes, std::uint32_t seed)
        : socket_(std::move(socket)), bytes_(std::move(bytes)) {
        ::fcntl(socket_.get(), F_SETFL, ::fcntl(socket_.get(), F_GETFL) | O_NONBLOCK);
        while (at_ < bytes_.size()) {
            const ssize_t n = ::send(socket_.get(), bytes_.data() + at_, bytes_.size() - at_, MSG_NOSIGNAL);
            if (n <= 0) {
                break;
            }
            at_ += static_cast<std::size_t>(n);
        }
        ::fcntl(socket_.get(), F_SETFL, ::fcntl(socket_.get(), F_GETFL) & ~O_NONBLOCK);
        thread_ = std::thread([this, seed] { write_rest(seed); });
    }
    // The client end must be closed first when the client gave up early, so that the writer wakes.
    ~FloodingServer() { thread_.join(); }
    FloodingServer(const FloodingServer&) = delete;
    FloodingServer& operator=(const FloodingServer&) = delete;

  private:
    void write_rest(std::uint32_t seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::size_t> piece(1, 64 * 1024);
        while (at_ < bytes_.size()) {
            const std::size_t size = std::min(piece(random), bytes_.size() - at_);
            const ssize_t n = ::send(socket_.get(), bytes_.data() + at_, size, MSG_NOSIGNAL);
            if (n <= 0) {
                return;
            }
            at_ += static_cast<std::size_t>(n);
        }
        ::shutdown(socket_.get(), SHUT_WR);
    }

    UniqueFd socket_;
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
    std::thread thread_;
};

struct Flood {
    std::unique_ptr<FloodingServer> server;
    NetClient net; // destroyed first: a writer still blocked in a send then fails and ends
};

void start_flood(Flood& flood, const std::vector<SM>& messages, std::uint32_t seed) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    flood.net.socket.reset(fds[0]);
    flood.net.connected = true;
    flood.server = std::make_unique<FloodingServer>(UniqueFd(fds[1]), frames_of(messages), seed);
}

// Polls as the app does each frame, taking the inbox after every poll as the dispatcher does, until the
// server's close ends the connection. Checks the bounds after every poll.
std::vector<SM> receive_until_closed(NetClient& net) {
    std::vector<SM> received;
    // Guards against a hang only; the flood normally ends within a few seconds.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (net.connected && std::chrono::steady_clock::now() < give_up) {
        poll_net(net, std::chrono::steady_clock::now());
        EXPECT_LE(net.inbox.size(), kInboxLimit);
        EXPECT_LE(net.recv_buf.size(), proto::kMaxReceiveBuffer);
        if (::testing::Test::HasFailure()) {
            break;
        }
        std::vector<SM> inbox = std::exchange(net.inbox, {});
        std::move(inbox.begin(), inbox.end(), std::back_inserter(received));
    }
    return received;
}

TEST(ReceiveFlood, TinyFramesFasterThanTheClientReadsStayBoundedAndArriveInOrder) {
    // 5-byte PasswordChanged frames, each tenth one replaced by an Xp frame carrying its position, so
    // that a lost, doubled or reordered frame shows.
    constexpr std::int32_t kFrames = 400'000;
    std::vector<SM> sent;
    sent.reserve(kFrames);
    for (std::int32_t i = 0; i < kFrames; ++i) {
        sent.push_back(i % 10 == 0 ? SM{SM::Xp{i, {}}} : SM{SM::PasswordChanged{}});
    }
    Flood flood;
    start_flood(flood, sent, 7);
    const std::vector<SM> received = receive_until_closed(flood.net);
    ASSERT_EQ(received.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); i += 10) {
        ASSERT_EQ(received[i], sent[i]) << "frame " << i;
    }
    EXPECT_TRUE(received == sent);
    EXPECT_EQ(flood.net.reason, std::string(net_reason::kConnectionLost));
}

// Random mixes of tiny, middling and largest frames, written in random pieces.
TEST(ReceiveFlood, RandomMixesOfFrameSizesArriveWholeAndInOrder) {
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> kind(0, 99);
        std::vector<SM> sent;
        for (std::int32_t i = 0; i < 5'000; ++i) {
            const int k = kind(random);
            if (k < 80) {
                sent.push_back(SM::PasswordChanged{});
            } else if (k < 99) {
                const std::size_t size = std::uniform_int_distribution<std::size_t>(0, 20'000)(random);
                sent.push_back(SM::Chat{"s", std::string(size, 'c'), i, false});
            } else if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
                // The largest payload the client accepts: ConnectFail's index and text length take 6.
                sent.push_back(SM::ConnectFail{std::string(proto::kMaxPayloadSize - 6, 'r')});
            } else {
                sent.push_back(SM::Xp{i, {}});
            }
        }
        Flood flood;
        start_flood(flood, sent, seed);
        const std::vector<SM> received = receive_until_closed(flood.net);
        ASSERT_EQ(received.size(), sent.size());
        EXPECT_TRUE(received == sent);
        EXPECT_EQ(flood.net.reason, std::string(net_reason::kConnectionLost));
    }
}

} // namespace
} // namespace velmora::client
