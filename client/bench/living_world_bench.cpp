// CPU time of one world frame with the real models: mirroring, smoothing, animation (the clip
// choice and the engine's clip playback) and picking (a click every frame, the worst case), with
// 500 characters and 500 monsters walking and a new snapshot every sixth frame (10 snapshots per
// second at 60 frames per second), beside the frame of an empty world in the same set-up. Counters
// give each part's share in microseconds per frame; the animation is split into the choice of clips
// and the engine's playback of them. The triangles and draw calls of the world camera's view are
// counted once, after the timed frames, from an off-screen frame at 1920 x 1080.
#include "dev/profiler.hpp"
#include "dispatch/net_plugin.hpp"
#include "state/state.hpp"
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
#include <velmora/render/gpu_context.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/scene_renderer.hpp>
#include <velmora/render/texture_store.hpp>
#include <velmora/scene/animation.hpp>
#include <velmora/scene/scene_plugin.hpp>
#include <velmora/ui/pointer_input.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace velmora::client {
namespace {

constexpr int kFramesPerSnapshot = 6;

// The systems of each measured part, by the names the scheduler gives them.
struct Part {
    const char* counter;
    std::initializer_list<const char*> systems;
};
const Part kParts[] = {
    {"mirroring_us", {"sync_entities"}},
    {"smoothing_us", {"lerp_to_target", "corpse_tumble_system", "corpse_ground_system"}},
    {"clip_choice_us", {"trigger_attack_anims", "animate_walks"}},
    {"clip_playback_us", {"animation_system"}},
    {"picking_us", {"pick_system"}},
    {"scene_spawn_us", {"scene_spawn_system"}},
    {"transforms_us", {"transform_propagate_system", "visibility_propagate_system"}},
};

// `count` characters and as many monsters on a grid around the own character ("a0:c0"), each
// `step` units further east; every character walks.
proto::WorldSnapshot crowd(int count, float step) {
    proto::WorldSnapshot s;
    for (int i = 0; i < count; ++i) {
        const float x = 140.0f + static_cast<float>(i % 25) * 2.0f + step;
        const float z = 480.0f + static_cast<float>(i / 25) * 2.0f;
        proto::CharacterSnapshot c;
        c.class_name = i % 3 == 0 ? "Priest" : (i % 3 == 1 ? "Rogue" : "Warrior");
        c.pos = {x, z};
        c.move_dir = {1.0f, 0.0f};
        c.yaw = 1.57f;
        s.characters.insert_or_assign("a" + std::to_string(i) + ":c" + std::to_string(i), c);
        proto::MobSnapshot m;
        m.id = static_cast<std::uint32_t>(1000 + i);
        m.kind = static_cast<proto::MobKind>(i % 12);
        m.pos = {x + 1.0f, z + 1.0f};
        m.yaw = -1.57f;
        s.mobs.insert_or_assign(m.id, m);
    }
    return s;
}

class WorldBench {
  public:
    explicit WorldBench(int per_kind) : timing_(std::make_shared<SystemTimingLayer>()) {
        app.insert_resource(ManualTimeStep{1.0 / 60.0});
        app.add_plugins(AssetPlugin{VELMORA_BENCH_ASSET_DIR}, ScenePlugin{});
        add_client_core_resources(app);
        app.init_resource<Assets<StandardMaterial>>()
            .init_resource<Assets<CustomMaterial>>()
            .init_resource<ButtonInput<KeyCode>>()
            .init_resource<ButtonInput<MouseButton>>()
            .init_resource<Window>()
            .add_message<MouseWheel>();
        app.add_systems(Startup, VELMORA_SYSTEM(init_world_assets));
        add_entity_systems(app);
        add_animation_systems(app);
        add_camera_systems(app);
        add_world_input_systems(app);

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
        next_ = crowd(per_kind, 0.4f);
        WorldState& state = *app.world().resource_mut<WorldState>();
        state.snapshot = crowd(per_kind, 0.0f);
        state.received = true;
        for (int i = 0; i < 4 * kFramesPerSnapshot; ++i) {
            frame(); // everything spawns, its scene spawns and it settles
        }
        app.spans().add_listener(timing_);
        (void)timing_->take_totals();
    }

    // One frame with a click at the window's centre; a new snapshot every sixth frame.
    void frame() {
        if (++frames_ % kFramesPerSnapshot == 0) {
            std::swap(app.world().resource_mut<WorldState>()->snapshot, next_);
        }
        // The press as the UI hands it to the world: made at the centre, on no UI node.
        app.world().resource_mut<ui::PointerInput>()->edge =
            ui::PointerEdge{MouseButton::Left, true, 1, std::pair{960.0f, 540.0f}, {}, false};
        app.update();
    }

    void report(benchmark::State& state) {
        const auto totals = timing_->take_totals();
        const double frames = static_cast<double>(state.iterations());
        for (const Part& part : kParts) {
            double seconds = 0.0;
            for (const char* system : part.systems) {
                if (const auto it = totals.find(system); it != totals.end()) {
                    seconds += it->second.seconds;
                }
            }
            state.counters[part.counter] = frames > 0 ? seconds * 1e6 / frames : 0.0;
        }
        std::size_t players = 0;
        if (const auto* storage = app.world().find_storage<AnimationPlayer>()) {
            players = storage->entities().size();
        }
        state.counters["anim_players"] = static_cast<double>(players);
        count_scene(state);
    }

    App app;

  private:
    // The triangles and draw calls the world camera's view submits at 1920 x 1080 (main pass and
    // shadow pass together), from one off-screen frame after the timed ones.
    void count_scene(benchmark::State& state) {
        state.counters["triangles"] = -1; // until a frame was drawn
        auto ctx = render::GpuContext::create(render::ContextOptions{});
        if (!ctx) {
            return;
        }
        auto textures = render::TextureStore::create(*ctx.value());
        if (!textures) {
            return;
        }
        auto renderer = render::SceneRenderer::create(*ctx.value(), *textures.value());
        auto target = textures.value()->create_render_target(1920, 1080);
        const auto* cameras = app.world().find_storage<Camera3d>();
        if (!renderer || !target || cameras == nullptr || cameras->size() == 0) {
            return;
        }
        const Entity camera = cameras->entity_at(0);
        app.world().get_mut<Camera3d>(camera)->target = target.value();
        const auto stats = renderer.value()->render_target_cameras(app.world());
        app.world().get_mut<Camera3d>(camera)->target.reset();
        if (stats) {
            state.counters["triangles"] = static_cast<double>(stats->triangles + stats->shadow_triangles);
            state.counters["draws"] = stats->draw_calls + stats->shadow_draw_calls;
        }
    }

    // The models load on the asset threads; frames apply them as they come.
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

    std::shared_ptr<SystemTimingLayer> timing_;
    proto::WorldSnapshot next_;
    int frames_ = 0;
};

void run(benchmark::State& state, int per_kind) {
    WorldBench bench(per_kind);
    for (auto _ : state) {
        bench.frame();
    }
    bench.report(state);
    state.counters["objects"] = static_cast<double>(2 * per_kind);
}

void BM_LivingWorldFrameEmpty(benchmark::State& state) {
    run(state, 0);
}
BENCHMARK(BM_LivingWorldFrameEmpty)->Unit(benchmark::kMicrosecond);

void BM_LivingWorldFrameThousandWalkers(benchmark::State& state) {
    run(state, 500);
}
BENCHMARK(BM_LivingWorldFrameThousandWalkers)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velmora::client
