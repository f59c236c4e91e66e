// Building the static ground on entering the Game state: 540 chunk-mesh calls, the sea, and the
// whole spawn with its commands applied. The map itself is built once before timing.
#include "map/world_map.hpp"
#include "world/terrain/static_terrain.hpp"
#include "world/terrain/terrain_mesh.hpp"
#include "world/terrain/water.hpp"

#include <benchmark/benchmark.h>

namespace velmora::client {
namespace {

void BM_AllChunkMeshes(benchmark::State& state) {
    benchmark::DoNotOptimize(map::world_map());
    // Left empty, so every chunk is meshed with no paved tiles.
    const TileSet paved;
    for (auto _ : state) {
        // Summing the vertex counts gives the loop a result that DoNotOptimize can keep alive. A
        // chunk without a mesh for a given kind adds nothing.
        std::size_t vertices = 0;
        for (std::int32_t cz = 0; cz < TERRAIN_CHUNK_ROWS; ++cz)
            for (std::int32_t cx = 0; cx < TERRAIN_CHUNK_COLUMNS; ++cx)
                for (std::size_t kind = 0; kind < TILE_KIND_COUNT; ++kind)
                    if (auto mesh = terrain_chunk_mesh(cx, cz, static_cast<map::TileKind>(kind), paved))
                        vertices += mesh->positions.size();
        benchmark::DoNotOptimize(vertices);
    }
}
BENCHMARK(BM_AllChunkMeshes)->Unit(benchmark::kMillisecond);

void BM_WaterMeshes(benchmark::State& state) {
    benchmark::DoNotOptimize(map::world_map());
    for (auto _ : state) {
        // The vector is destroyed at the end of each iteration, so freeing the meshes is timed
        // along with building them.
        std::vector<Mesh> chunks = water_meshes();
        benchmark::DoNotOptimize(chunks.data());
    }
}
BENCHMARK(BM_WaterMeshes)->Unit(benchmark::kMillisecond);

void BM_SpawnStaticTerrain(benchmark::State& state) {
    benchmark::DoNotOptimize(map::world_map());
    const WorldAssets assets;
    for (auto _ : state) {
        // A new world, mesh store and queue for each iteration keep earlier spawns from piling up;
        // creating and destroying them counts in the time.
        World world;
        Assets<Mesh> meshes;
        CommandQueue queue;
        Commands commands(world, queue);
        spawn_static_terrain(commands, meshes, assets);
        // The spawn goes through the command queue, so applying it here brings that work into the
        // measurement.
        queue.apply(world);
        benchmark::DoNotOptimize(world);
    }
}
BENCHMARK(BM_SpawnStaticTerrain)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace velmora::client
