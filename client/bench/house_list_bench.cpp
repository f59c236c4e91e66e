// A thousand houses from the server, in the three places that read the whole house list: the
// paths under the houses and the merged props (each frame, while the list stays the same), and the
// house labels' names (after each snapshot). Each beside the work it used to do there, timed in the
// same run: making the tiles from the whole list, and a scan of the list for each label.
#include "map/map_queries.hpp"
#include "state/state.hpp"
#include "ui/hud/plates/world_label_text.hpp"
#include "world/terrain/house_paths.hpp"
#include "world/terrain/house_rows.hpp"
#include "world/terrain/house_tiles.hpp"
#include "world/terrain/merge_props.hpp"
#include "world/world_assets.hpp"

#include <velmora/app/log.hpp>
#include <velmora/asset/loaders.hpp>
#include <velmora/render/scene3d/material.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace velmora::client {
namespace {

using testing::thousand_houses;

void BM_PathsFrameSameHouses(benchmark::State& state) {
    App app;
    WorldAssets assets;
    Assets<StandardMaterial> materials;
    for (std::size_t kind = 0; kind < TILE_KIND_COUNT; ++kind) {
        assets.terrain_materials[kind] = materials.add(StandardMaterial{});
    }
    app.insert_resource(std::move(assets))
        .init_resource<WorldState>()
        .init_resource<PavedTiles>()
        .init_resource<Assets<Mesh>>()
        .add_systems(Update, VELMORA_SYSTEM(rebake_house_paths));
    app.world().resource_mut<WorldState>()->snapshot.houses = thousand_houses();
    app.update(); // paves every house once
    for (auto _ : state) {
        app.update();
    }
    state.counters["paved"] = static_cast<double>(app.world().resource<PavedTiles>()->tiles.size());
}
BENCHMARK(BM_PathsFrameSameHouses)->Unit(benchmark::kMicrosecond);

// Reference: the paved tiles made from the whole list, as each frame used to do.
void BM_PathTilesFromTheList(benchmark::State& state) {
    const std::vector<proto::HouseSnapshot> houses = thousand_houses();
    benchmark::DoNotOptimize(map::tile_kind(0, 0)); // the map is built before timing
    for (auto _ : state) {
        TileSet paved = house_path_tiles(houses);
        benchmark::DoNotOptimize(paved);
    }
}
BENCHMARK(BM_PathTilesFromTheList)->Unit(benchmark::kMicrosecond);

Handle<GltfDocument> real_model(const char* name) {
    std::ifstream in(std::filesystem::path(VELMORA_BENCH_ASSET_DIR) / "models" / name, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    auto doc = asset::decode_glb(bytes);
    return doc ? Assets<GltfDocument>{}.add(std::move(doc).value()) : Handle<GltfDocument>{};
}

void BM_PropsFrameSameHouses(benchmark::State& state) {
    log::logger("client::world")->set_level(spdlog::level::warn);
    App app;
    WorldAssets assets;
    assets.tree_gltf = real_model("tree.glb");
    assets.rock_gltf = real_model("rock.glb");
    if (!assets.tree_gltf.is_loaded() || !assets.rock_gltf.is_loaded()) {
        state.SkipWithError("the tree and rock models are missing from the asset folder");
        return;
    }
    app.insert_resource(std::move(assets))
        .init_resource<WorldState>()
        .init_resource<DepletedNodes>()
        .init_resource<PropBake>()
        .init_resource<Assets<Mesh>>()
        .init_resource<Assets<StandardMaterial>>()
        .add_systems(Update, VELMORA_SYSTEM(merge_props));
    app.world().resource_mut<WorldState>()->snapshot.houses = thousand_houses();
    app.update(); // the full bake
    for (auto _ : state) {
        app.update();
    }
}
BENCHMARK(BM_PropsFrameSameHouses)->Unit(benchmark::kMicrosecond);

// Reference: the props' house tiles made from the whole list, as each frame used to do.
void BM_PropHouseTilesFromTheList(benchmark::State& state) {
    const std::vector<proto::HouseSnapshot> houses = thousand_houses();
    for (auto _ : state) {
        const TileHashSet area = house_area_tiles(houses);
        TileSet tiles(area.begin(), area.end());
        benchmark::DoNotOptimize(tiles);
    }
}
BENCHMARK(BM_PropHouseTilesFromTheList)->Unit(benchmark::kMicrosecond);

void BM_HouseLabelNames(benchmark::State& state) {
    proto::WorldSnapshot snapshot;
    snapshot.houses = thousand_houses();
    std::string text;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const HousesByTile houses(snapshot.houses); // once per snapshot
        for (const proto::HouseSnapshot& h : snapshot.houses) {
            world_label_text(EntityId::house(TilePos{h.tx, h.ty}), snapshot, houses, text);
            bytes += text.size();
        }
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_HouseLabelNames)->Unit(benchmark::kMicrosecond);

// Reference: each label's house found by a scan of the list, as the labels used to.
void BM_HouseLabelNamesByScan(benchmark::State& state) {
    const std::vector<proto::HouseSnapshot> houses = thousand_houses();
    std::string text;
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const proto::HouseSnapshot& h : houses) {
            const auto it =
                std::find_if(houses.begin(), houses.end(), [&](const proto::HouseSnapshot& other) {
                    return other.tx == h.tx && other.ty == h.ty;
                });
            text.clear();
            text += it->placed_by;
            text += "'s ";
            text += house_word(it->kind);
            bytes += text.size();
        }
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_HouseLabelNamesByScan)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velmora::client
