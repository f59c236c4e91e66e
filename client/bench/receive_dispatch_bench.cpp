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

std::vector<std::uint8_t> frames_of(const SM& message, std::size_t count) {
    const auto frame = proto::encode_server_frame(message);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(frame.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

// Streams `bytes` through a socket pair into receive_frames, as net_poll_system would over frames.
void receive_all(benchmark::State& state, const std::vector<std::uint8_t>& bytes, std::size_t expected) {
    for (auto _ : state) {
        int fds[2];
        ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds);
        UniqueFd reader(fds[0]);
        UniqueFd writer(fds[1]);
        ::fcntl(reader.get(), F_SETFL, ::fcntl(reader.get(), F_GETFL) | O_NONBLOCK);
        std::thread feed([&] {
            std::size_t at = 0;
            while (at < bytes.size()) {
                const ssize_t n = ::write(writer.get(), bytes.data() + at, bytes.size() - at);
                if (n <= 0) {
                    break;
                }
                at += static_cast<std::size_t>(n);
            }
        });
        std::vector<std::uint8_t> buffer;
        std::vector<SM> inbox;
        std::size_t received = 0;
        while (received < expected) {
            const ReceiveLimits limits{.read_bytes = kReadBudgetPerPoll, .inbox_messages = kInboxLimit};
            if (receive_frames(reader.get(), buffer, inbox, limits).state != ReceiveState::Open) {
                state.SkipWithError("connection ended");
                break;
            }
            // The dispatcher takes the whole inbox every frame.
            received += inbox.size();
            benchmark::DoNotOptimize(inbox.data());
            inbox.clear();
        }
        feed.join();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_ReceiveSmallFrames(benchmark::State& state) {
    const auto bytes = frames_of(SM::Chat{"ann", "hello there", 1, false}, 100'000);
    receive_all(state, bytes, 100'000);
}
BENCHMARK(BM_ReceiveSmallFrames)->Unit(benchmark::kMillisecond);

void BM_ReceiveLargestFrames(benchmark::State& state) {
    const auto bytes = frames_of(SM::Chat{"ann", std::string(1'048'000, 'x'), 1, false}, 8);
    receive_all(state, bytes, 8);
}
BENCHMARK(BM_ReceiveLargestFrames)->Unit(benchmark::kMillisecond);

// One frame's worth of dispatch: a full snapshot with a 100-line history and 100 client lines to merge.
void BM_DispatchFullSnapshot(benchmark::State& state) {
    App app;
    add_net_systems(app);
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
        state.PauseTiming();
        app.world().resource_mut<NetClient>()->inbox.push_back(SM::WorldState{snapshot});
        state.ResumeTiming();
        app.update();
    }
}
BENCHMARK(BM_DispatchFullSnapshot)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velmora::client
