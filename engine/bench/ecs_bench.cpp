// Throughput of the entity-component store: a frame of two systems over one million entities
// with two components each, and spawning then despawning one hundred thousand entities.
#include <velmora/app/app.hpp>

#include <benchmark/benchmark.h>

namespace {

using namespace velmora;

struct Position {
    float x = 0, y = 0, z = 0;
};
struct Velocity {
    float x = 1, y = 0.5f, z = 0.25f;
};

// Writes positions and only reads velocities, while damp does the reverse, so the two systems
// touch the same two components with opposite access.
void integrate(Query<Position&, const Velocity&> q) {
    q.each([](Position& p, const Velocity& v) {
        p.x += v.x * 0.016f;
        p.y += v.y * 0.016f;
        p.z += v.z * 0.016f;
    });
}

void damp(Query<const Position&, Velocity&> q) {
    q.each([](const Position& p, Velocity& v) {
        // Entities spawned here stay on the 0.999 factor: x starts at 0 and moves at most 0.016 *
        // (1 + 0.999 + ...) = about 16, well short of 100.
        v.x *= p.x > 100.0f ? 0.5f : 0.999f;
        v.y *= 0.999f;
        v.z *= 0.999f;
    });
}

// ns per entity per system = time per iteration / (entities * 2).
void BM_TwoSystemsOverEntities(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    App app;
    app.insert_resource(ManualTimeStep{});
    for (std::size_t i = 0; i < n; ++i) {
        app.world().spawn(Position{}, Velocity{});
    }
    app.add_systems(Update, VELMORA_SYSTEM(integrate), VELMORA_SYSTEM(damp));
    // One untimed frame, so work that only a first update does stays out of the measurement.
    app.update();
    for (auto _ : state) {
        app.update();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * n * 2));
    // An inverted rate is seconds per item: 4 ms per frame for 1,000,000 entities gives 0.004 /
    // 2,000,000 = 2e-9, printed as 2n.
    state.counters["ns_per_entity_per_system"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(n) * 2.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TwoSystemsOverEntities)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The same loop through range-for instead of `each`.
void BM_RangeForOverEntities(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    World world;
    for (std::size_t i = 0; i < n; ++i) {
        world.spawn(Position{}, Velocity{});
    }
    for (auto _ : state) {
        // No system runs here to supply ticks, so each pass takes a new one and hands the query
        // the pair itself.
        const Tick now = world.increment_change_tick();
        for (auto [p, v] : Query<Position&, const Velocity&>(world, now - 1, now)) {
            p.x += v.x * 0.016f;
            p.y += v.y * 0.016f;
            p.z += v.z * 0.016f;
        }
        // Makes the compiler treat memory as observed, so the position writes cannot be dropped as
        // unused.
        benchmark::ClobberMemory();
    }
    // There is no factor of 2 as above, because an iteration makes a single pass over the
    // entities.
    state.counters["ns_per_entity"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RangeForOverEntities)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Spawns n entities with two components, then despawns them all.
void BM_SpawnDespawn(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    World world;
    std::vector<Entity> entities(n);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) {
            entities[i] = world.spawn(Position{}, Velocity{});
        }
        // Despawning within the iteration brings the world back to no live entities, so every
        // iteration starts from the same population and the figure covers a spawn plus a despawn.
        for (const Entity e : entities) {
            world.despawn(e);
        }
    }
    state.counters["ns_per_entity"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpawnDespawn)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The same through deferred commands, as systems do it.
void BM_SpawnDespawnCommands(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    World world;
    // Declared outside the loop so that the buffer grown in the first iteration is reused by later
    // ones.
    CommandQueue queue;
    std::vector<Entity> entities(n);
    for (auto _ : state) {
        Commands commands(world, queue);
        for (std::size_t i = 0; i < n; ++i) {
            // The id is valid at once because spawning reserves the entity immediately; only its
            // components wait for the apply below.
            entities[i] = commands.spawn(Position{}, Velocity{}).id();
        }
        queue.apply(world);
        for (const Entity e : entities) {
            // This queues a recursive despawn, whereas BM_SpawnDespawn calls plain despawn, so the
            // two figures differ by more than the queueing cost.
            commands.entity(e).despawn();
        }
        queue.apply(world);
    }
    state.counters["ns_per_entity"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpawnDespawnCommands)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
