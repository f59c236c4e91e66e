// Generation runs in every build; keep an eye on its cost.
#include <benchmark/benchmark.h>

#include "asset_set.hpp"
#include "catalog.hpp"
#include "models.hpp"

namespace {

void BM_BuildWholeAssetSet(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::assetgen::build_asset_set());
}
BENCHMARK(BM_BuildWholeAssetSet)->Unit(benchmark::kMillisecond);

void BM_ClassBody(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(velmora::assetgen::class_body("Warrior"));
}
BENCHMARK(BM_ClassBody)->Unit(benchmark::kMicrosecond);

} // namespace
