/*
 * Times building the whole map and looking up ground heights at random points. The points are
 * drawn before the timed loop, so only the lookups and their sum are measured.
 */
#include "map/map_queries.hpp"
#include "map/world_map.hpp"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <random>
#include <utility>
#include <vector>

namespace {

using namespace velmora::map;

// The client generates the whole map once at start-up.
void BM_MakeMap(benchmark::State& state) {
    for (auto _ : state) {
        // The map is destroyed at the end of each pass, so freeing it is timed too.
        WorldMap map = make_map();
        benchmark::DoNotOptimize(map.heights.data());
    }
}
BENCHMARK(BM_MakeMap)->Unit(benchmark::kMillisecond);

std::vector<std::pair<float, float>> sample_points(std::size_t count, float margin) {
    // The fixed seed gives every run the same points, some of them up to margin outside the map.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> xs(-margin, kMapWidth + margin);
    std::uniform_real_distribution<float> zs(-margin, kMapHeight + margin);
    std::vector<std::pair<float, float>> points(count);
    for (auto& p : points) {
        p = {xs(rng), zs(rng)};
    }
    return points;
}

// Everything standing on the ground asks for its height every frame.
void BM_HeightAt(benchmark::State& state) {
    (void)world_map();
    const auto points = sample_points(static_cast<std::size_t>(state.range(0)), 10.0f);
    for (auto _ : state) {
        float sum = 0.0f;
        for (const auto& [x, z] : points) {
            sum += height_at(x, z);
        }
        // Using the sum keeps the compiler from dropping the lookups.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_HeightAt)->Arg(100000);

} // namespace
