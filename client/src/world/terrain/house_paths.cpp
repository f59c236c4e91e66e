/*
 * Keeps the drawn ground in step with the houses by comparing what was paved last with what should
 * be paved now. Two checks end the work early: first the houses' places, then the tiles they
 * yield. If both differ, the tiles in just one of the two sets name the chunks to replace, and
 * PavedTiles keeps the new state for the next run.
 */
#include "world/terrain/house_paths.hpp"

#include "world/game_entity.hpp"

#include <velmora/render/scene3d/material.hpp>
#include <velmora/scene/transform.hpp>

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

namespace velmora::client {
namespace {

using ChunkKey = std::pair<std::int32_t, std::int32_t>; // (cz, cx): rebuilt row by row

// Rounds towards minus infinity where C++ division rounds towards zero: -33 by 32 gives -2, not
// -1.
std::int32_t floor_div(std::int32_t value, std::int32_t divisor) {
    const std::int32_t q = value / divisor;
    return (value % divisor != 0 && value < 0) ? q - 1 : q;
}

// The terrain chunks holding a tile that is in exactly one of the two sets.
std::set<ChunkKey> changed_chunks(const TileSet& now, const TileSet& before) {
    std::vector<TilePos> changed;
    std::set_symmetric_difference(now.begin(), now.end(), before.begin(), before.end(),
                                  std::back_inserter(changed));
    std::set<ChunkKey> chunks;
    for (const TilePos& tile : changed) {
        chunks.emplace(floor_div(tile.z, TERRAIN_CHUNK_TILES), floor_div(tile.x, TERRAIN_CHUNK_TILES));
    }
    return chunks;
}

void rebuild_chunk(Commands& commands, const TerrainChunk& chunk, const TileSet& paved,
                   const WorldAssets& assets, Assets<Mesh>& meshes,
                   const Query<Entity, const TerrainChunk&>& chunks) {
    // A chunk has up to one entity per tile kind, so the search goes on after a match.
    for (auto [entity, at] : chunks) {
        if (at == chunk) {
            commands.entity(entity).despawn();
        }
    }
    for (std::size_t kind = 0; kind < TILE_KIND_COUNT; ++kind) {
        std::optional<Mesh> mesh =
            terrain_chunk_mesh(chunk.cx, chunk.cz, static_cast<map::TileKind>(kind), paved);
        if (mesh) {
            commands.spawn(GameEntity{}, chunk, Mesh3d{meshes.add(gpu_only(std::move(*mesh)))},
                           MeshMaterial3d{assets.terrain_materials[kind]}, Transform{});
        }
    }
}

} // namespace

void rebake_house_paths(Commands commands, Res<WorldState> world, Res<WorldAssets> assets,
                        ResMut<PavedTiles> paved, ResMut<Assets<Mesh>> meshes,
                        Query<Entity, const TerrainChunk&> chunks) {
    const std::vector<proto::HouseSnapshot>& houses = world->snapshot.houses;
    if (houses_at(houses, paved.get().made_from)) {
        return;
    }
    // Stored before the tile check: a move that yields the same tiles would otherwise be worked
    // out again on every run.
    paved->made_from = house_places(houses);
    TileSet now = house_path_tiles(houses);
    if (now == paved.get().tiles) {
        return;
    }
    // Paved tiles all lie on the map, so every chunk named here is one of the map's.
    for (const auto& [cz, cx] : changed_chunks(now, paved.get().tiles)) {
        rebuild_chunk(commands, TerrainChunk{cx, cz}, now, *assets, *meshes, chunks);
    }
    // Last, because the loop above still compares against the old tiles.
    paved->tiles = std::move(now);
}

} // namespace velmora::client
