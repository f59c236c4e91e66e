// Throughput of the client's receive path: cutting frames as chunks arrive, and applying a burst of
// chat lines and full snapshots to the client state.
#include "dispatch/dispatch.hpp"
#include "dispatch/net_plugin.hpp"
#include "env/unique_fd.hpp"
#include "net/receive.hpp"
#include "proto/server_writer.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace velmora::client {
namespace {

using SM = proto::ServerMessage;

// Encodes the message once and repeats the frame back to back, so `count` sets how many messages a
// reader will get from the bytes.
std::vector<std::uint8_t> frames_of(const SM& message, std::size_t count) {
    const auto frame = proto::encode_server_frame(message);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(frame.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

// A socket pair whose reading end does not block, and a thread writing `bytes` into the other end.
class Feed {
  public:
    // The thread keeps a reference to `bytes`, so the vector must outlive this object. It starts
    // last because it uses the descriptors set above it.
    explicit Feed(const std::vector<std::uint8_t>& bytes) {
        int fds[2];
        ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
        reader_.reset(fds[0]);
        writer_.reset(fds[1]);
        ::fcntl(reader_.get(), F_SETFL, ::fcntl(reader_.get(), F_GETFL) | O_NONBLOCK);
        thread_ = std::thread([this, &bytes] {
            std::size_t at = 0;
            while (at < bytes.size()) {
                // Only the reading end is non-blocking, so this write waits whenever the socket
                // buffer is full and the reader sets the pace. A write may take only part of the
                // data, hence the running offset.
                const ssize_t n = ::write(writer_.get(), bytes.data() + at, bytes.size() - at);
                if (n <= 0) {
                    break;
                }
                at += static_cast<std::size_t>(n);
            }
        });
    }
    // The join comes before the members are destroyed, which keeps the writing end open until the
    // thread is done with it. The reader has to drain the socket for the thread to get there.
    ~Feed() { thread_.join(); }
    Feed(const Feed&) = delete;
    Feed& operator=(const Feed&) = delete;
    [[nodiscard]] int reader() const { return reader_.get(); }

  private:
    UniqueFd reader_;
    UniqueFd writer_;
    std::thread thread_;
};

// Streams `bytes` through a socket pair into receive_frames, as net_poll_system would over frames.
void receive_all(benchmark::State& state, const std::vector<std::uint8_t>& bytes, std::size_t expected) {
    for (auto _ : state) {
        const Feed feed(bytes);
        // The buffers, the recycler and the socket pair are new in each iteration, so their setup
        // and growth are part of the measured time.
        std::vector<std::uint8_t> buffer;
        std::vector<SM> inbox;
        proto::MessageRecycler recycler;
        std::size_t received = 0;
        // Counts messages, not bytes, so `expected` must equal the number of frames in `bytes`. A
        // pass that finds no complete frame adds zero and the loop polls again.
        while (received < expected) {
            const ReceiveLimits limits{.read_bytes = poll_read_budget(feed.reader()),
                                       .inbox_messages = kInboxLimit};
            if (receive_frames(feed.reader(), buffer, inbox, limits, recycler).state != ReceiveState::Open) {
                state.SkipWithError("connection ended");
                break;
            }
            // The dispatcher takes the whole inbox every frame.
            received += inbox.size();
            benchmark::DoNotOptimize(inbox.data());
            inbox.clear();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The reference for the receive benchmarks: the same bytes through the same socket pair, only copied.
void read_all(benchmark::State& state, const std::vector<std::uint8_t>& bytes) {
    // Allocated once, outside the timing, and overwritten by each iteration.
    std::vector<std::uint8_t> copy(bytes.size());
    for (auto _ : state) {
        const Feed feed(bytes);
        std::size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::read(feed.reader(), copy.data() + at, copy.size() - at);
            // An empty non-blocking socket makes read return -1; the loop then simply tries again
            // without moving the offset.
            if (n > 0) {
                at += static_cast<std::size_t>(n);
            }
        }
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// A world of `people` characters, as a busy server sends it many times a second.
proto::WorldSnapshot crowded_world(int people, std::int64_t tick) {
    proto::WorldSnapshot world;
    for (int i = 0; i < people; ++i) {
        proto::CharacterSnapshot c;
        c.id = "acct" + std::to_string(i) + ":hero" + std::to_string(i);
        c.name = "hero" + std::to_string(i);
        c.pos = {static_cast<float>(i), static_cast<float>(tick)};
        // The key is copied first because the same call moves `c`, and its id with it, into the
        // map. For i = 2 the key is "acct2:hero2".
        std::string key = c.id;
        world.characters.insert_or_assign(std::move(key), std::move(c));
    }
    world.chat = {{"ann", "tick " + std::to_string(tick), tick}};
    // Ticks 0, 10, 20 and so on are full, so a burst of 100 holds 10 full snapshots and 90 that
    // are not.
    world.full = tick % 10 == 0;
    return world;
}

// Snapshot i is built with tick i, so positions and chat differ from frame to frame, unlike the
// identical copies made by frames_of.
std::vector<std::uint8_t> snapshot_burst(int snapshots) {
    std::vector<SM> messages;
    for (int i = 0; i < snapshots; ++i) {
        messages.push_back(SM::WorldState{crowded_world(300, i)});
    }
    std::vector<std::uint8_t> bytes;
    for (const SM& message : messages) {
        const auto frame = proto::encode_server_frame(message);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

void BM_ReceiveSmallFrames(benchmark::State& state) {
    const auto bytes = frames_of(SM::Chat{"ann", "hello there", 1, false}, 100'000);
    receive_all(state, bytes, 100'000);
}
BENCHMARK(BM_ReceiveSmallFrames)->Unit(benchmark::kMillisecond);

// Must send the same frames as BM_ReceiveSmallFrames: the difference between the two times is what
// cutting and decoding add to the bare socket copy.
void BM_ReadSmallFramesUndecoded(benchmark::State& state) {
    read_all(state, frames_of(SM::Chat{"ann", "hello there", 1, false}, 100'000));
}
BENCHMARK(BM_ReadSmallFramesUndecoded)->Unit(benchmark::kMillisecond);

void BM_ReceiveLargestFrames(benchmark::State& state) {
    // Few but long frames: eight texts of 1,048,000 characters, 8,384,000 in total, so the cost
    // per byte outweighs the cost per message.
    const auto bytes = frames_of(SM::Chat{"ann", std::string(1'048'000, 'x'), 1, false}, 8);
    receive_all(state, bytes, 8);
}
BENCHMARK(BM_ReceiveLargestFrames)->Unit(benchmark::kMillisecond);

void BM_ReadLargestFramesUndecoded(benchmark::State& state) {
    read_all(state, frames_of(SM::Chat{"ann", std::string(1'048'000, 'x'), 1, false}, 8));
}
BENCHMARK(BM_ReadLargestFramesUndecoded)->Unit(benchmark::kMillisecond);

// A slow frame's worth of world snapshots of 300 characters each.
void BM_ReceiveSnapshotBurst(benchmark::State& state) {
    // The temporary vector lives until receive_all returns, which covers each Feed that refers to
    // it. The second 100 is the message count and has to match the burst.
    receive_all(state, snapshot_burst(100), 100);
}
BENCHMARK(BM_ReceiveSnapshotBurst)->Unit(benchmark::kMillisecond);

void BM_ReadSnapshotBurstUndecoded(benchmark::State& state) {
    read_all(state, snapshot_burst(100));
}
BENCHMARK(BM_ReadSnapshotBurstUndecoded)->Unit(benchmark::kMillisecond);

// One frame's worth of dispatch: a full snapshot with a 100-line history and 100 client lines to merge.
void BM_DispatchFullSnapshot(benchmark::State& state) {
    App app;
    add_net_systems(app);
    // Filled once before the loop. The client lines carry 0, 2, ... 198 and the snapshot's chat 0
    // to 99, so 50 client lines fall within the history's range and the other 50 lie beyond it.
    auto& extras = app.world().resource_mut<ChatExtras>()->lines;
    for (int i = 0; i < 100; ++i) {
        extras.push_back({"[SERVER]", "notice", 2 * i});
    }
    proto::WorldSnapshot snapshot;
    snapshot.full = true;
    for (int i = 0; i < 100; ++i) {
        snapshot.chat.push_back({"ann", "line", i});
        snapshot.depleted.push_back({i, i, 5.0f});
    }
    for (auto _ : state) {
        // Copying the snapshot into the inbox happens with the timer paused, so the measured part
        // is the app.update() that dispatches it.
        state.PauseTiming();
        app.world().resource_mut<NetClient>()->inbox.push_back(SM::WorldState{snapshot});
        state.ResumeTiming();
        app.update();
    }
}
BENCHMARK(BM_DispatchFullSnapshot)->Unit(benchmark::kMicrosecond);

// One slow frame's dispatch: twenty snapshots of 300 characters with their depleted nodes.
void BM_DispatchSnapshotBurst(benchmark::State& state) {
    App app;
    add_net_systems(app);
    std::vector<proto::WorldSnapshot> burst;
    // Ticks 0 to 19 make snapshots 0 and 10 full. Each one lists 200 depleted nodes with its own i
    // as second value, so the 4,000 entries are all distinct.
    for (int i = 0; i < 20; ++i) {
        burst.push_back(crowded_world(300, i));
        for (int n = 0; n < 200; ++n) {
            burst.back().depleted.push_back({n, i, 5.0f});
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        // All twenty are queued in tick order before a single update, which therefore handles the
        // whole backlog at once.
        for (const proto::WorldSnapshot& snapshot : burst) {
            app.world().resource_mut<NetClient>()->inbox.push_back(SM::WorldState{snapshot});
        }
        state.ResumeTiming();
        app.update();
    }
}
BENCHMARK(BM_DispatchSnapshotBurst)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velmora::client
