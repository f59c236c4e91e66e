// CPU time of one frame of world mirroring and movement smoothing: 500 characters and 500 monsters
// walking, with a new snapshot every sixth frame (10 snapshots per second at 60 frames per
// second), beside the frame of an empty world in the same app set-up.
#include "state/state.hpp"
#include "world/entities/entity_systems.hpp"
#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

namespace velmora::client {
namespace {

constexpr int FRAMES_PER_SNAPSHOT = 6;

void set_up_mirroring(App& app) {
    app.insert_resource(ManualTimeStep{1.0 / 60.0});
    app.init_state(AppState::Game).init_resource<WorldState>().init_resource<Session>();
    app.insert_resource(WorldAssets{});
    add_entity_systems(app);
    app.world().resource_mut<Session>()->account_name = "account0";
    app.world().resource_mut<Session>()->character_name = "character0";
    app.world().resource_mut<WorldState>()->received = true;
}

// `count` characters and as many monsters on a grid over the map, each `step` units further east.
proto::WorldSnapshot crowd(int count, float step) {
    proto::WorldSnapshot s;
    for (int i = 0; i < count; ++i) {
        const float x = 20.0f + static_cast<float>(i % 40) * 4.0f + step;
        const float z = 20.0f + static_cast<float>(i / 40) * 4.0f;
        proto::CharacterSnapshot c;
        c.class_name = i % 3 == 0 ? "Priest" : "Warrior";
        c.pos = {x, z};
        c.yaw = step;
        s.characters.insert_or_assign("account" + std::to_string(i) + ":character" + std::to_string(i), c);
        proto::MobSnapshot m;
        m.id = static_cast<std::uint32_t>(1000 + i);
        m.kind = static_cast<proto::MobKind>(i % 12);
        m.pos = {x + 1.5f, z + 1.5f};
        m.yaw = -step;
        s.mobs.insert_or_assign(m.id, m);
    }
    return s;
}

void run_frames(benchmark::State& state, int per_kind) {
    App app;
    set_up_mirroring(app);
    // Two snapshots the objects walk between, 0.4 units apart: swapping them stands in for the
    // dispatcher storing a new one.
    proto::WorldSnapshot next = crowd(per_kind, 0.4f);
    app.world().resource_mut<WorldState>()->snapshot = crowd(per_kind, 0.0f);
    for (int i = 0; i < 2 * FRAMES_PER_SNAPSHOT; ++i) {
        app.update(); // spawn everything and let it settle
    }
    int frame = 0;
    for (auto _ : state) {
        if (++frame % FRAMES_PER_SNAPSHOT == 0) {
            std::swap(app.world().resource_mut<WorldState>()->snapshot, next);
        }
        app.update();
    }
    state.counters["objects"] = static_cast<double>(2 * per_kind);
}

void BM_WorldFrameEmpty(benchmark::State& state) {
    run_frames(state, 0);
}
BENCHMARK(BM_WorldFrameEmpty)->Unit(benchmark::kMicrosecond);

void BM_WorldFrameThousandWalkers(benchmark::State& state) {
    run_frames(state, 500);
}
BENCHMARK(BM_WorldFrameThousandWalkers)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velmora::client
