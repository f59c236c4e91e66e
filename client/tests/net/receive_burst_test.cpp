// A client whose frame was slow finds far more than one largest frame waiting: one frame reads and
// applies all of it, shows the newest world, and loses no chat line or effect of the ones it skips.
#include "support/client_app.hpp"

#include "net/receive.hpp"
#include "proto/frame.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>

namespace velmora::client {
namespace {

using SM = proto::ServerMessage;
using testing::ClientApp;
using testing::frames_of;

// Hands the client one end of a socket pair with room for a few MiB, so that the whole burst is
// waiting before the frame runs.
class BurstServer {
  public:
    explicit BurstServer(NetClient& net) {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
        ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
        const int size = 8 << 20;
        ::setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
        net.socket.reset(fds[0]);
        net.connected = true;
        server_.reset(fds[1]);
    }
    void send(const std::vector<std::uint8_t>& bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::write(server_.get(), bytes.data() + at, bytes.size() - at);
            ASSERT_GT(n, 0) << "the socket buffer is too small for this test";
            at += static_cast<std::size_t>(n);
        }
    }
    [[nodiscard]] int fd() const { return server_.get(); }

  private:
    UniqueFd server_;
};

// A snapshot of about 40 kB: `people` characters with long names, moved by `tick`.
proto::WorldSnapshot world_at(int tick, int people) {
    proto::WorldSnapshot world;
    world.houses_rev = 7;
    world.chest_rev = 3;
    for (int i = 0; i < people; ++i) {
        proto::CharacterSnapshot c;
        c.id = "account" + std::to_string(i) + ":" + std::string(60, static_cast<char>('a' + i % 26));
        c.name = c.id.substr(c.id.find(':') + 1);
        c.pos = {static_cast<float>(i), static_cast<float>(tick)};
        std::string key = c.id;
        world.characters.insert_or_assign(std::move(key), std::move(c));
    }
    world.depleted = {{tick, -tick, 1.0f}};
    return world;
}

TEST(ReceiveBurst, OneFrameCatchesUpWithEverythingWaiting) {
    ClientApp client;
    client.go_to(AppState::Game);
    BurstServer server(client.net());

    // The session's start, received in a frame of its own.
    proto::WorldSnapshot start = world_at(0, 10);
    start.full = true;
    start.houses = {
        proto::HouseSnapshot{4, 5, proto::HouseKind::Chapel, proto::Facing::Rotated, "ann", "ann"}};
    start.chest = proto::ChestSnapshot{{1.0f, 2.0f}, {}, 50};
    start.chat = {{"s", "history", 10}};
    server.send(frames_of({SM::WorldState{start}}));
    client.app.update();
    ASSERT_EQ(client.res<WorldState>().snapshot_count, 1u);

    // Then a slow frame: 40 partial snapshots with a chat line and an effect between each two.
    constexpr int kSnapshots = 40;
    std::vector<SM> burst;
    for (int i = 1; i <= kSnapshots; ++i) {
        burst.push_back(SM::Chat{"s", "line " + std::to_string(i), 100 + i, i % 7 == 0});
        burst.push_back(SM::WorldState{world_at(i, 300)});
        burst.push_back(SM::Xp{i, {static_cast<float>(i), 0.0f}});
    }
    const std::vector<std::uint8_t> bytes = frames_of(burst);
    ASSERT_GT(bytes.size(), proto::kMaxReceiveBuffer) << "more than one largest frame with its header";
    server.send(bytes);
    client.app.update();

    proto::WorldSnapshot expected = world_at(kSnapshots, 300);
    expected.houses = start.houses; // kept by revision
    expected.chest = start.chest;
    EXPECT_EQ(client.res<WorldState>().snapshot, expected) << "the newest world, in one frame";
    EXPECT_EQ(client.res<WorldState>().snapshot_count, 2u) << "the snapshots it replaced were not stored";
    EXPECT_EQ(client.res<DepletedNodes>().tiles, (std::set<std::pair<int, int>>{{kSnapshots, -kSnapshots}}));

    const auto& log = client.res<ChatLog>().lines;
    ASSERT_EQ(log.size(), kSnapshots + 1u);
    EXPECT_EQ(log.front().text, "history");
    for (int i = 1; i <= kSnapshots; ++i) {
        EXPECT_EQ(log[static_cast<std::size_t>(i)].text, "line " + std::to_string(i));
    }
    EXPECT_EQ(client.res<ChatExtras>().lines.size(), 5u) << "the private lines 7, 14, 21, 28 and 35";

    const std::vector<FxEvent> fx = client.fx_written();
    ASSERT_EQ(fx.size(), static_cast<std::size_t>(kSnapshots));
    for (int i = 1; i <= kSnapshots; ++i) {
        EXPECT_EQ(fx[static_cast<std::size_t>(i - 1)],
                  (FxEvent{FxEvent::Xp{{static_cast<float>(i), 0.0f}, i}}));
    }
    EXPECT_TRUE(client.net().connected);
    EXPECT_TRUE(client.net().inbox.empty());
}

// The poll alone: a snapshot that a later one replaces waits in the inbox without its world, so that a
// burst holds about one snapshot's memory, and its storage is kept for the next one to decode over.
TEST(ReceiveBurst, AReplacedSnapshotWaitsWithoutItsWorld) {
    NetClient net;
    BurstServer server(net);
    std::vector<SM> burst;
    for (int i = 1; i <= 5; ++i) {
        burst.push_back(SM::WorldState{world_at(i, 20 + i)});
        burst.push_back(SM::Chat{"s", "line", i, false});
    }
    server.send(frames_of(burst));
    poll_net(net, std::chrono::steady_clock::now());
    ASSERT_EQ(net.inbox.size(), burst.size());
    for (std::size_t i = 0; i + 2 < burst.size(); i += 2) {
        SCOPED_TRACE(i);
        const auto& replaced = std::get<SM::WorldState>(net.inbox[i].value).data;
        EXPECT_TRUE(replaced.characters.empty());
        EXPECT_TRUE(replaced.depleted.empty());
        EXPECT_EQ(replaced.houses_rev, 7u);
        EXPECT_EQ(net.inbox[i + 1], burst[i + 1]);
    }
    EXPECT_EQ(net.inbox[8], burst[8]) << "the newest is whole";
    EXPECT_TRUE(net.recycler.holds_snapshot());
}

// What one poll reads: everything the socket holds, and at least one read so that a close is seen.
TEST(ReceiveBurst, APollReadsWhatTheSocketHolds) {
    NetClient net;
    BurstServer server(net);
    EXPECT_EQ(poll_read_budget(net.socket.get()), proto::kReadChunkSize);
    server.send(std::vector<std::uint8_t>(2 * proto::kMaxReceiveBuffer + 17, 0));
    EXPECT_EQ(poll_read_budget(net.socket.get()), 2 * proto::kMaxReceiveBuffer + 17);
    EXPECT_EQ(poll_read_budget(-1, 1234), 1234u) << "a socket that cannot say";
}

} // namespace
} // namespace velmora::client
