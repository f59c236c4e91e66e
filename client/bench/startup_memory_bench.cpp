// The real executable beside vkcube on the display in $DISPLAY (the software Vulkan driver on these
// machines), each measured from outside as a child process:
// - start-up to the first frame: the wall time of a run that quits in the frame after its first
//   one (VELMORA_QUIT_AFTER of a microsecond), against `vkcube --c 1` (one frame, then exit);
// - the characters screen with a character selected and its preview turning: CPU-seconds per
//   second of the program over ten steady seconds, against vkcube drawing as fast as it can;
// - peak memory in the world with only the own character: the largest resident set of a run,
//   against vkcube's over as many seconds.
// Runs are repeated and the median kept; the counters give both figures and their ratio.
// VELMORA_BENCH_EXE names another build of the executable to measure (an older one, to compare).
#include "process_probe.hpp"
#include "proto/frame.hpp"
#include "proto/protocol_version.hpp"

#include <velmora/script_server/script_server.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace velmora::client {
namespace {

using namespace std::chrono_literals;
using proto::ClientMessage;
using proto::ServerMessage;

constexpr int kRepeats = 5;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// A fresh folder with the options of the other whole-program benchmarks (fullscreen 1920 x 1080,
// no vsync, frame limit 1000), so that nothing but the program limits its frame rate.
std::filesystem::path run_folder(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / ("velmora_bench_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "options.json") << R"({"fullscreen":true,"vsync":false,"frame_limit":1000})";
    return dir;
}

std::optional<bench::ChildProcess> start_client(const std::filesystem::path& dir,
                                                std::vector<std::string> env) {
    const char* other = std::getenv("VELMORA_BENCH_EXE");
    return bench::ChildProcess::start({other != nullptr ? other : VELMORA_EXE}, dir.string(), env,
                                      (dir / "run.log").string());
}

std::optional<bench::ChildProcess> start_vkcube(const std::filesystem::path& dir,
                                                std::vector<std::string> args) {
    args.insert(args.begin(), "vkcube");
    return bench::ChildProcess::start(args, dir.string(), {}, (dir / "vkcube.log").string());
}

// Login as "ann" with the one character "Hero"; the server then confirms the selection when
// `enter_world`, or never (the client stays on the characters screen with "Hero" selected).
script::Script login_script(bool enter_world) {
    script::Script steps{
        script::send(ServerMessage::ConnectOk{std::string(proto::kProtocolVersion), true}),
        script::Expect{proto::encode_frame(ClientMessage::CreateAccount{"ann", "pw-9x"})},
        script::Expect{proto::encode_frame(ClientMessage::Login{"ann", "pw-9x"})},
        script::send(ServerMessage::CreateAccountFail{"Account exists"}),
        script::send(ServerMessage::LoginOk{{proto::CharacterSummary{"Hero", "Warrior", 3, {}}}, false, 3}),
        script::Expect{proto::encode_frame(ClientMessage::ListCharacters{})},
        script::Expect{proto::encode_frame(ClientMessage::SelectCharacter{"Hero"})},
    };
    if (enter_world) {
        steps.push_back(script::send(ServerMessage::CharacterSelected{}));
        proto::WorldSnapshot square;
        square.full = true;
        proto::CharacterSnapshot own;
        own.class_name = "Warrior";
        own.pos = {158.5f, 498.5f};
        square.characters.insert_or_assign(proto::character_key("ann", "Hero"), own);
        steps.push_back(script::send(ServerMessage::WorldState{square}));
    }
    steps.push_back(script::Pause{60000ms});
    return steps;
}

bool has_display(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X display");
        return false;
    }
    return true;
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    if (!has_display(state)) {
        return;
    }
    std::vector<double> client_s;
    std::vector<double> vkcube_s;
    for (auto _ : state) {
        for (int i = 0; i < kRepeats; ++i) {
            const auto dir = run_folder("startup");
            // The quit check runs in the frame after the first one was presented.
            auto client = start_client(dir, {"VELMORA_QUIT_AFTER=0.000001"});
            if (!client) {
                state.SkipWithError("cannot start the client");
                return;
            }
            client_s.push_back(client->wait(60s).wall_seconds);
            auto vkcube = start_vkcube(dir, {"--c", "1"});
            if (!vkcube) {
                state.SkipWithError("cannot start vkcube");
                return;
            }
            vkcube_s.push_back(vkcube->wait(60s).wall_seconds);
        }
    }
    state.counters["client_s"] = median(client_s);
    state.counters["vkcube_s"] = median(vkcube_s);
    state.counters["client_per_vkcube"] = median(client_s) / std::max(1e-9, median(vkcube_s));
}
BENCHMARK(BM_StartupToFirstFrame)->Iterations(1)->Unit(benchmark::kSecond);

// CPU-seconds per second of a running child between `from` and `to` seconds after its start.
double cpu_rate(bench::ChildProcess& child, std::chrono::seconds from, std::chrono::seconds to) {
    std::this_thread::sleep_for(from);
    const auto t0 = std::chrono::steady_clock::now();
    const std::optional<double> c0 = child.cpu_seconds();
    std::this_thread::sleep_for(to - from);
    const std::optional<double> c1 = child.cpu_seconds();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return c0 && c1 ? (*c1 - *c0) / wall : 0.0;
}

void BM_CharactersScreenCpuPerSecond(benchmark::State& state) {
    if (!has_display(state)) {
        return;
    }
    std::vector<double> client_rate;
    std::vector<double> vkcube_rate;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            auto server = script::ScriptServer::start(login_script(false), script::ServerOptions{120000ms});
            if (!server) {
                state.SkipWithError(server.error().c_str());
                return;
            }
            const auto dir = run_folder("characters");
            auto client = start_client(dir, {"VELMORA_AUTOLOGIN=ann:pw-9x:Hero",
                                             "VELMORA_ADDR=" + server.value()->address(),
                                             "VELMORA_SCREENSHOT=6", "VELMORA_QUIT_AFTER=20"});
            if (!client) {
                state.SkipWithError("cannot start the client");
                return;
            }
            client_rate.push_back(cpu_rate(*client, 8s, 18s));
            (void)client->wait(60s);
            server.value().reset(); // stops the rest of the script at once
            auto vkcube = start_vkcube(dir, {"--c", "100000"});
            if (!vkcube) {
                state.SkipWithError("cannot start vkcube");
                return;
            }
            vkcube_rate.push_back(cpu_rate(*vkcube, 2s, 12s));
        }
    }
    state.counters["client_cpu_s_per_s"] = median(client_rate);
    state.counters["vkcube_cpu_s_per_s"] = median(vkcube_rate);
    state.counters["client_per_vkcube"] = median(client_rate) / std::max(1e-9, median(vkcube_rate));
}
BENCHMARK(BM_CharactersScreenCpuPerSecond)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PeakMemoryInTheWorld(benchmark::State& state) {
    if (!has_display(state)) {
        return;
    }
    std::vector<double> client_mib;
    std::vector<double> vkcube_mib;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            auto server = script::ScriptServer::start(login_script(true), script::ServerOptions{120000ms});
            if (!server) {
                state.SkipWithError(server.error().c_str());
                return;
            }
            const auto dir = run_folder("memory");
            auto client = start_client(dir, {"VELMORA_AUTOLOGIN=ann:pw-9x:Hero",
                                             "VELMORA_ADDR=" + server.value()->address(),
                                             "VELMORA_SCREENSHOT=10", "VELMORA_QUIT_AFTER=15"});
            if (!client) {
                state.SkipWithError("cannot start the client");
                return;
            }
            client_mib.push_back(client->wait(90s).peak_rss_mib);
            server.value().reset(); // stops the rest of the script at once
            auto vkcube = start_vkcube(dir, {"--c", "300"});
            if (!vkcube) {
                state.SkipWithError("cannot start vkcube");
                return;
            }
            vkcube_mib.push_back(vkcube->wait(60s).peak_rss_mib);
        }
    }
    state.counters["client_peak_mib"] = median(client_mib);
    state.counters["vkcube_peak_mib"] = median(vkcube_mib);
    state.counters["client_per_vkcube"] = median(client_mib) / std::max(1e-9, median(vkcube_mib));
}
BENCHMARK(BM_PeakMemoryInTheWorld)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace velmora::client
