// CPU time of the HUD's systems per frame, with 500 characters and 500 monsters mirrored (1,000 world
// labels) and a full chat log, beside the world systems' time in the same frames: a frame in which
// nothing changed, and a frame in which every figure, and so every label, moves (each frame swaps the
// snapshot for one with every figure shifted). Counters give microseconds per frame: `hud_us` for all
// HUD systems (their deferred commands included), `labels_us` for the world labels alone, `world_us`
// for every other system of the frame.
#include "dev/profiler.hpp"
#include "dispatch/net_plugin.hpp"
#include "state/chat_log.hpp"
#include "state/state.hpp"
#include "ui/hud/hud_plugin.hpp"
#include "ui/hud/plates/world_labels.hpp"
#include "world/animation/animation_systems.hpp"
#include "world/assets/init_world_assets.hpp"
#include "world/camera/camera_systems.hpp"
#include "world/entities/entity_systems.hpp"
#include "world/input/input_systems.hpp"
#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/asset_plugin.hpp>
#include <velmora/platform/input.hpp>
#include <velmora/platform/window.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/scene/scene_plugin.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace velmora::client {
namespace {

constexpr int kPerKind = 500;
constexpr std::size_t kChatLines = 100; // the most the chat log keeps

// `count` characters and as many monsters on a grid around the own character ("a0:c0"), shifted
// `step` units east.
proto::WorldSnapshot crowd(int count, float step) {
    proto::WorldSnapshot s;
    for (int i = 0; i < count; ++i) {
        const float x = 140.0f + static_cast<float>(i % 25) * 2.0f + step;
        const float z = 480.0f + static_cast<float>(i / 25) * 2.0f;
        proto::CharacterSnapshot c;
        c.name = "Walker" + std::to_string(i);
        c.level = static_cast<std::uint32_t>(1 + i % 40);
        c.class_name = i % 3 == 0 ? "Priest" : (i % 3 == 1 ? "Rogue" : "Warrior");
        c.pos = {x, z};
        c.hp = 50;
        c.max_hp = 60;
        s.characters.insert_or_assign("a" + std::to_string(i) + ":c" + std::to_string(i), c);
        proto::MobSnapshot m;
        m.id = static_cast<std::uint32_t>(1000 + i);
        m.name = i % 2 == 0 ? "Skeleton" : "Grey Wolf";
        m.kind = static_cast<proto::MobKind>(i % 12);
        m.pos = {x + 1.0f, z + 1.0f};
        s.mobs.insert_or_assign(m.id, m);
    }
    return s;
}

// The names of the HUD's per-frame systems, as the HUD plugin registers them.
std::set<std::string> hud_system_names() {
    App hud_only;
    hud_only.add_plugins(HudPlugin{});
    const std::vector<std::string> order = hud_only.schedule_order(schedule_key(Update));
    return {order.begin(), order.end()};
}

class HudBench {
  public:
    explicit HudBench(bool moving)
        : moving_(moving), hud_systems_(hud_system_names()), timing_(std::make_shared<SystemTimingLayer>()) {
        app.insert_resource(ManualTimeStep{1.0 / 60.0});
        app.add_plugins(AssetPlugin{VELMORA_BENCH_ASSET_DIR}, ScenePlugin{});
        add_client_core_resources(app);
        app.init_resource<Assets<StandardMaterial>>()
            .init_resource<Assets<CustomMaterial>>()
            .init_resource<ButtonInput<KeyCode>>()
            .init_resource<ButtonInput<MouseButton>>()
            .init_resource<Window>()
            .add_message<KeyboardInput>()
            .add_message<TextInput>()
            .add_message<MouseButtonInput>()
            .add_message<MouseWheel>();
        app.add_systems(Startup, VELMORA_SYSTEM(init_world_assets));
        add_entity_systems(app);
        add_animation_systems(app);
        add_camera_systems(app);
        add_world_input_systems(app);
        app.add_plugins(HudPlugin{});

        Window& window = *app.world().resource_mut<Window>();
        window.drawable_width = 1920;
        window.drawable_height = 1080;
        window.scale_factor = 1.0;
        window.cursor_position = std::pair{960.0f, 540.0f};
        Session& session = *app.world().resource_mut<Session>();
        session.account_name = "a0";
        session.character_name = "c0";

        app.update(); // start-up: the world assets are requested
        app.world().resource_mut<NextState<AppState>>()->set(AppState::Game);
        wait_for_models();
        next_ = crowd(kPerKind, 0.4f);
        WorldState& state = *app.world().resource_mut<WorldState>();
        state.snapshot = crowd(kPerKind, 0.0f);
        state.received = true;
        ChatLog& chat = *app.world().resource_mut<ChatLog>();
        for (std::size_t i = 0; i < kChatLines; ++i) {
            chat.lines.push_back({"Walker" + std::to_string(i % 7),
                                  "line " + std::to_string(i) + " of the chat",
                                  1'700'000'000 + static_cast<std::int64_t>(i)});
        }
        for (int i = 0; i < 24; ++i) {
            frame(); // everything spawns, its labels spawn and the models settle on their targets
        }
        labels_ = app.world().resource<WorldLabels>()->by_figure.size();
        app.spans().add_listener(timing_);
        (void)timing_->take_totals();
    }

    // One frame; while moving, every figure has a new target in every frame.
    void frame() {
        if (moving_) {
            std::swap(app.world().resource_mut<WorldState>()->snapshot, next_);
        }
        app.update();
    }

    void report(benchmark::State& state) {
        const auto totals = timing_->take_totals();
        double hud = 0.0;
        double world = 0.0;
        double labels = 0.0;
        for (const auto& [name, total] : totals) {
            (hud_systems_.contains(name) ? hud : world) += total.seconds;
            if (name == "update_world_labels") {
                labels += total.seconds;
            }
        }
        const double frames = static_cast<double>(state.iterations());
        const auto per_frame_us = [&](double seconds) { return frames > 0 ? seconds * 1e6 / frames : 0.0; };
        state.counters["hud_us"] = per_frame_us(hud);
        state.counters["labels_us"] = per_frame_us(labels);
        state.counters["world_us"] = per_frame_us(world);
        state.counters["labels"] = static_cast<double>(labels_);
    }

    App app;

  private:
    void wait_for_models() {
        for (int i = 0; i < 3000; ++i) {
            app.update();
            const WorldAssets* assets = app.world().resource<WorldAssets>();
            if (assets != nullptr && assets->warrior_body.is_loaded() && assets->rogue_body.is_loaded() &&
                assets->priest_body.is_loaded() && assets->mob_scenes[11].is_loaded()) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    bool moving_;
    std::set<std::string> hud_systems_;
    std::shared_ptr<SystemTimingLayer> timing_;
    proto::WorldSnapshot next_;
    std::size_t labels_ = 0;
};

void run(benchmark::State& state, bool moving) {
    HudBench bench(moving);
    for (auto _ : state) {
        bench.frame();
    }
    bench.report(state);
}

void BM_HudFrameNothingChanged(benchmark::State& state) {
    run(state, false);
}
BENCHMARK(BM_HudFrameNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_HudFrameEveryLabelMoves(benchmark::State& state) {
    run(state, true);
}
BENCHMARK(BM_HudFrameEveryLabelMoves)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velmora::client
