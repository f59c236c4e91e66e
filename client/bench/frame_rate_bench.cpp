// Frames per second of the real executable, full screen on the display in $DISPLAY (the software
// Vulkan driver on these machines; run it under a 1920 x 1080 and a 1280 x 720 display): on the
// start menu (which draws a frame only when something on it changed), and in the world against a
// scripted server, once with only the own character in the world, once with 200 walking figures
// (100 characters, 100 monsters) in view, with the triangles and draw calls the 3D view submitted
// per frame. The figures come from the program's own profile reports of its last seconds; each run
// leaves a screenshot taken after 10 s (shot.png) in its folder under the temporary directory.
// vkcube at the display's size is the reference on the same driver and display.
#include "proto/frame.hpp"
#include "proto/protocol_version.hpp"

#include <velmora/script_server/script_server.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace velmora::client {
namespace {

using namespace std::chrono_literals;
using proto::ClientMessage;
using proto::ServerMessage;

constexpr int kSnapshots = 240; // ten a second for the whole run
constexpr const char* kRunSeconds = "24";

// The own character in the town square and `figures` others walking on a grid around it, each
// `step` units further east.
proto::WorldSnapshot square(int figures, float step) {
    proto::WorldSnapshot s;
    s.full = true;
    proto::CharacterSnapshot own;
    own.class_name = "Warrior";
    own.pos = {158.5f, 498.5f};
    s.characters.insert_or_assign(proto::character_key("ann", "Hero"), own);
    for (int i = 0; i < figures / 2; ++i) {
        const float x = 146.0f + static_cast<float>(i % 10) * 2.4f + step;
        const float z = 492.0f + static_cast<float>(i / 10) * 1.3f;
        proto::CharacterSnapshot c;
        c.class_name = i % 3 == 0 ? "Priest" : (i % 3 == 1 ? "Rogue" : "Warrior");
        c.pos = {x, z};
        c.move_dir = {1.0f, 0.0f};
        c.yaw = 1.57f;
        s.characters.insert_or_assign("a" + std::to_string(i) + ":c" + std::to_string(i), c);
        proto::MobSnapshot m;
        m.id = static_cast<std::uint32_t>(1000 + i);
        m.kind = static_cast<proto::MobKind>(i % 12);
        m.pos = {x + 1.2f, z + 0.6f};
        m.yaw = 1.57f;
        s.mobs.insert_or_assign(m.id, m);
    }
    return s;
}

script::Bytes frame_of(const ClientMessage& message) {
    return proto::encode_frame(message);
}

// The steady frame rate from the program's log: each profile report is logged with its time and
// the number of frames rendered since the one before, so the last few reports give frames per
// second without the fast menu frames of the start. Also the render time of a frame in ms, and
// the triangles and draw calls the 3D view submitted per frame in the last report.
struct FrameRate {
    double fps = 0.0;
    double render_ms = 0.0;
    double triangles = 0.0;
    double draws = 0.0;
};

void read_scene_counts(const std::string& log, FrameRate& rate) {
    static const std::regex line(R"(\[profile\] scene ([0-9]+) tris ([0-9]+) draws)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
        rate.triangles = std::stod((*it)[1]);
        rate.draws = std::stod((*it)[2]);
    }
}
FrameRate steady_frame_rate(const std::filesystem::path& log) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    static const std::regex line(
        R"(\[[0-9-]+ ([0-9]+):([0-9]+):([0-9.]+)\][^\n]*\[profile\] +([0-9.]+) ms total +([0-9]+)x render_frame)");
    struct Report {
        double at = 0.0; // seconds since midnight
        double ms = 0.0;
        int frames = 0;
    };
    std::vector<Report> reports;
    for (auto it = std::sregex_iterator(all.begin(), all.end(), line); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        reports.push_back({std::stod(m[1]) * 3600.0 + std::stod(m[2]) * 60.0 + std::stod(m[3]),
                           std::stod(m[4]), std::stoi(m[5])});
    }
    constexpr std::size_t kLast = 3;
    if (reports.size() < kLast + 2) {
        return {};
    }
    const Report& first = reports[reports.size() - kLast - 1];
    double ms = 0.0;
    int frames = 0;
    for (std::size_t i = reports.size() - kLast; i < reports.size(); ++i) {
        ms += reports[i].ms;
        frames += reports[i].frames;
    }
    const double seconds = reports.back().at - first.at;
    FrameRate rate{seconds > 0.0 ? frames / seconds : 0.0, frames > 0 ? ms / frames : 0.0};
    read_scene_counts(all, rate);
    return rate;
}

void run(benchmark::State& state, int figures) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X display");
        return;
    }
    for (auto _ : state) {
        script::Script steps{
            script::send(ServerMessage::ConnectOk{std::string(proto::kProtocolVersion), true}),
            script::Expect{frame_of(ClientMessage::CreateAccount{"ann", "pw-9x"})},
            script::Expect{frame_of(ClientMessage::Login{"ann", "pw-9x"})},
            script::send(ServerMessage::CreateAccountFail{"Account exists"}),
            script::send(
                ServerMessage::LoginOk{{proto::CharacterSummary{"Hero", "Warrior", 3, {}}}, false, 3}),
            script::Expect{frame_of(ClientMessage::ListCharacters{})},
            script::Expect{frame_of(ClientMessage::SelectCharacter{"Hero"})},
            script::send(ServerMessage::CharacterSelected{}),
        };
        for (int i = 0; i < kSnapshots; ++i) {
            steps.push_back(
                script::send(ServerMessage::WorldState{square(figures, 0.3f * static_cast<float>(i % 8))}));
            steps.push_back(script::Pause{100ms});
        }
        auto server = script::ScriptServer::start(std::move(steps), script::ServerOptions{120000ms});
        if (!server) {
            state.SkipWithError(server.error().c_str());
            return;
        }
        const auto dir = std::filesystem::temp_directory_path() / ("velmora_fps_" + std::to_string(figures));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "options.json") << R"({"fullscreen":true,"vsync":false,"frame_limit":1000})";
        const std::string command =
            "cd '" + dir.string() +
            "' && VELMORA_AUTOLOGIN=ann:pw-9x:Hero VELMORA_ADDR=" + server.value()->address() +
            " VELMORA_PROFILE=1 VELMORA_SCREENSHOT=10 VELMORA_QUIT_AFTER=" + kRunSeconds +
            " '" VELMORA_EXE "' > run.log 2>&1";
        const int status = std::system(command.c_str());
        (void)server.value()->finish();
        const FrameRate rate = steady_frame_rate(dir / "run.log");
        state.counters["fps"] = rate.fps;
        state.counters["render_ms"] = rate.render_ms;
        state.counters["triangles"] = rate.triangles;
        state.counters["draws"] = rate.draws;
        state.counters["exit_status"] = status;
    }
    state.counters["figures"] = figures;
}

// The start menu, left alone: the same window and frame limit, no server.
void BM_WholeFrameStartMenu(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("needs an X display");
        return;
    }
    for (auto _ : state) {
        const auto dir = std::filesystem::temp_directory_path() / "velmora_fps_menu";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "options.json") << R"({"fullscreen":true,"vsync":false,"frame_limit":1000})";
        const std::string command =
            "cd '" + dir.string() +
            "' && VELMORA_PROFILE=1 VELMORA_SCREENSHOT=10 VELMORA_QUIT_AFTER=" + kRunSeconds +
            " '" VELMORA_EXE "' > run.log 2>&1";
        const int status = std::system(command.c_str());
        const FrameRate rate = steady_frame_rate(dir / "run.log");
        state.counters["fps"] = rate.fps;
        state.counters["render_ms"] = rate.render_ms;
        state.counters["triangles"] = rate.triangles;
        state.counters["draws"] = rate.draws;
        state.counters["exit_status"] = status;
    }
}
BENCHMARK(BM_WholeFrameStartMenu)->Iterations(1)->Unit(benchmark::kSecond);

// The display's size in pixels ("W H"), as xdotool reports it; empty when it cannot.
std::string display_geometry() {
    std::string geometry;
    if (FILE* pipe = ::popen("xdotool getdisplaygeometry 2>/dev/null", "r")) {
        char line[64] = {};
        if (std::fgets(line, sizeof line, pipe) != nullptr) {
            geometry = line;
        }
        ::pclose(pipe);
    }
    static const std::regex size(R"(^([0-9]+) ([0-9]+)\s*$)");
    std::smatch m;
    return std::regex_match(geometry, m, size) ? std::string(m[1]) + " " + std::string(m[2]) : std::string();
}

// The reference: vkcube (package vulkan-tools) on the same display and driver, in a window of the
// display's size presenting without waiting, for a fixed number of frames.
void BM_VkcubeReference(benchmark::State& state) {
    const std::string geometry = std::getenv("DISPLAY") != nullptr ? display_geometry() : std::string();
    if (geometry.empty()) {
        state.SkipWithError("needs an X display and xdotool");
        return;
    }
    const std::string width = geometry.substr(0, geometry.find(' '));
    const std::string height = geometry.substr(geometry.find(' ') + 1);
    constexpr int kFrames = 600;
    for (auto _ : state) {
        const std::string command = "vkcube --c " + std::to_string(kFrames) + " --present_mode 0 --width " +
                                    width + " --height " + height + " > /dev/null 2>&1";
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["fps"] = seconds > 0.0 ? kFrames / seconds : 0.0;
        state.counters["exit_status"] = status;
    }
    state.counters["width"] = std::stod(width);
    state.counters["height"] = std::stod(height);
}
BENCHMARK(BM_VkcubeReference)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WholeFrameOwnCharacterOnly(benchmark::State& state) {
    run(state, 0);
}
BENCHMARK(BM_WholeFrameOwnCharacterOnly)->Iterations(1)->Unit(benchmark::kSecond);

void BM_WholeFrameTwoHundredFigures(benchmark::State& state) {
    run(state, 200);
}
BENCHMARK(BM_WholeFrameTwoHundredFigures)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace velmora::client
