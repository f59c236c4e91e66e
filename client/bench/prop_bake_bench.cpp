// The merged props with the build's real tree and rock models: a full bake of the map, and the
// rebake of one chunk when a node there is depleted or comes back.
#include "state/state.hpp"
#include "world/terrain/merge_props.hpp"
#include "world/world_assets.hpp"

#include "map/map_queries.hpp"

#include <velmora/app/log.hpp>
#include <velmora/asset/loaders.hpp>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace velmora::client {
namespace {

Handle<GltfDocument> real_model(const char* name) {
    const auto file = std::filesystem::path(VELMORA_BENCH_ASSET_DIR) / "models" / name;
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    auto doc = asset::decode_glb(bytes);
    if (!doc) {
        return {};
    }
    return Assets<GltfDocument>{}.add(std::move(doc).value());
}

// An app running only merge_props, with the real models loaded.
struct PropBench {
    PropBench() {
        log::logger("client::world")->set_level(spdlog::level::warn); // one line per bake otherwise
        WorldAssets assets;
        assets.tree_gltf = real_model("tree.glb");
        assets.rock_gltf = real_model("rock.glb");
        app.insert_resource(std::move(assets))
            .init_resource<WorldState>()
            .init_resource<DepletedNodes>()
            .init_resource<PropBake>()
            .init_resource<Assets<Mesh>>()
            .init_resource<Assets<StandardMaterial>>()
            .add_systems(Update, VELMORA_SYSTEM(merge_props));
    }
    [[nodiscard]] bool ready() {
        const auto* assets = app.world().resource<WorldAssets>();
        return assets->tree_gltf.is_loaded() && assets->rock_gltf.is_loaded();
    }
    App app;
};

// The node tile of the chunk holding the most nodes, so the rebake measured is the dearest one.
std::pair<std::int32_t, std::int32_t> node_in_densest_chunk() {
    std::pair<std::int32_t, std::int32_t> best{0, 0};
    std::size_t most = 0;
    for (std::int32_t cz = 0; cz < PROP_CHUNK_ROWS; ++cz) {
        for (std::int32_t cx = 0; cx < PROP_CHUNK_COLUMNS; ++cx) {
            std::size_t count = 0;
            std::pair<std::int32_t, std::int32_t> first{};
            for (std::int32_t z = cz * PROP_CHUNK_TILES; z < (cz + 1) * PROP_CHUNK_TILES; ++z) {
                for (std::int32_t x = cx * PROP_CHUNK_TILES; x < (cx + 1) * PROP_CHUNK_TILES; ++x) {
                    if (map::tile_node(x, z) != map::NodeKind::None && count++ == 0) {
                        first = {x, z};
                    }
                }
            }
            if (count > most) {
                most = count;
                best = first;
            }
        }
    }
    return best;
}

void BM_FullPropBake(benchmark::State& state) {
    PropBench bench;
    if (!bench.ready()) {
        state.SkipWithError("the tree and rock models are missing from the asset folder");
        return;
    }
    for (auto _ : state) {
        bench.app.world().resource_mut<PropBake>()->baked = false;
        bench.app.update(); // despawns the last bake's entities, bakes and spawns every chunk
    }
}
BENCHMARK(BM_FullPropBake)->Unit(benchmark::kMillisecond);

void BM_RebakeOnePropChunk(benchmark::State& state) {
    PropBench bench;
    if (!bench.ready()) {
        state.SkipWithError("the tree and rock models are missing from the asset folder");
        return;
    }
    bench.app.update();
    const auto tile = node_in_densest_chunk();
    auto& depleted = bench.app.world().resource_mut<DepletedNodes>()->tiles;
    for (auto _ : state) {
        if (depleted.empty()) {
            depleted.insert(tile);
        } else {
            depleted.clear();
        }
        bench.app.update(); // one chunk: despawn, bake, spawn
    }
}
BENCHMARK(BM_RebakeOnePropChunk)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora::client
