/*
 * Keeps the merged prop meshes of each map chunk and renews them when nodes or houses change.
 * merge_props waits for both models, gathers the inputs, then either bakes the whole map or, once
 * a full bake has succeeded, only the chunks that changed. PropBake carries the state between
 * runs: the inputs of the last bake to compare against, the retry countdown and the materials
 * already made. begin_prop_bake has to run on entry to the game, or the old baked flag would send
 * merge_props down the partial path with the earlier props gone.
 */
#include "world/terrain/merge_props.hpp"

#include "world/game_entity.hpp"
#include "world/terrain/house_tiles.hpp"

#include <velmora/app/log.hpp>
#include <velmora/scene/transform.hpp>

#include <algorithm>
#include <iterator>
#include <set>

namespace velmora::client {
namespace {

// Sorts chunks by row, then column, so (cx 5, cz 0) comes before (cx 0, cz 1); the set also folds
// the many changed tiles of a chunk into one rebuild.
struct RowMajor {
    bool operator()(const MergedProps& a, const MergedProps& b) const {
        return a.cz != b.cz ? a.cz < b.cz : a.cx < b.cx;
    }
};
using ChunkSet = std::set<MergedProps, RowMajor>;

// Rounds down for negatives as well: with 32-tile chunks, tile -1 gives chunk -1, which is then
// dropped as off the map, where plain division would give chunk 0 and rebuild it for nothing.
std::int32_t floor_div(std::int32_t value, std::int32_t divisor) {
    const std::int32_t q = value / divisor;
    return (value % divisor != 0 && value < 0) ? q - 1 : q;
}

// Adds the prop chunk of every tile that is in exactly one of `a` and `b`. Chunks off the map are
// left out: nothing is drawn there, and server-sent tiles could otherwise name any number of them.
void add_changed_chunks(const TileSet& a, const TileSet& b, ChunkSet& out) {
    std::vector<TilePos> changed;
    std::set_symmetric_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(changed));
    for (const TilePos& tile : changed) {
        const MergedProps chunk{floor_div(tile.x, PROP_CHUNK_TILES), floor_div(tile.z, PROP_CHUNK_TILES)};
        if (chunk.cx >= 0 && chunk.cx < PROP_CHUNK_COLUMNS && chunk.cz >= 0 && chunk.cz < PROP_CHUNK_ROWS) {
            out.insert(chunk);
        }
    }
}

// Looks the material up by model material and converts it on the first request only; a key that
// finds no source material gets a default one.
Handle<StandardMaterial> material_for(const ModelMaterial& key, Assets<StandardMaterial>& materials,
                                      PropBake& bake) {
    if (const auto it = bake.materials.find(key); it != bake.materials.end()) {
        return it->second;
    }
    const GltfMaterial* source = key.find();
    Handle<StandardMaterial> made =
        materials.add(source != nullptr ? standard_material_from_gltf(*source) : StandardMaterial{});
    bake.materials.emplace(key, made);
    return made;
}

const auto& world_log() {
    static const auto logger = log::logger("client::world");
    return logger;
}

// Both models, or nothing while either is still loading. A model that failed is reported once.
bool models_ready(const WorldAssets& assets, PropBake& bake) {
    if (assets.tree_gltf.is_loaded() && assets.rock_gltf.is_loaded()) {
        return true;
    }
    // The flag is not cleared by begin_prop_bake, so later visits to the game do not repeat the
    // warning.
    if ((assets.tree_gltf.is_failed() || assets.rock_gltf.is_failed()) && !bake.load_failure_logged) {
        bake.load_failure_logged = true;
        world_log()->warn("trees and boulders are not drawn: a prop model failed to load");
    }
    return false;
}

// One chunk can have several entities, one per bucket, so the loop removes every match.
void despawn_chunk(Commands& commands, const Query<Entity, const MergedProps&>& props,
                   const MergedProps& chunk) {
    for (auto [entity, at] : props) {
        if (at == chunk) {
            commands.entity(entity).despawn();
        }
    }
}

// What one run works from: shared ownership holds the two models for the length of the bake, while
// houses only views the snapshot's list.
struct BakeInputs {
    std::shared_ptr<const GltfDocument> tree, rock;
    TileSet depleted;
    std::span<const proto::HouseSnapshot> houses;
};

// The tiles where houses keep props away, in order.
TileSet prop_house_tiles(std::span<const proto::HouseSnapshot> houses) {
    const TileHashSet tiles = house_area_tiles(houses);
    return TileSet(tiles.begin(), tiles.end());
}

// Every chunk at once, spawned only when every model part was there.
void full_bake(Commands& commands, const BakeInputs& in, PropBake& bake, Assets<Mesh>& meshes,
               Assets<StandardMaterial>& materials, const Query<Entity, const MergedProps&>& props) {
    PropRetry& retry = bake.retry;
    if (retry.frames_left > 0) {
        --retry.frames_left;
        return;
    }
    const TileSet houses = prop_house_tiles(in.houses);
    std::vector<std::pair<MergedProps, PropChunkBake>> chunks;
    for (std::int32_t cz = 0; cz < PROP_CHUNK_ROWS; ++cz) {
        for (std::int32_t cx = 0; cx < PROP_CHUNK_COLUMNS; ++cx) {
            PropChunkBake chunk = bake_prop_chunk(cx, cz, in.tree, in.rock, in.depleted, houses);
            if (!chunk.complete) {
                ++retry.failures;
                // Waits of 1, 2, 4 up to 128 frames, then 240 from the ninth failure on; capping
                // the exponent at 16 keeps the shift inside 32 bits however long the failures go
                // on.
                retry.frames_left = std::min(1u << std::min(retry.failures - 1, 16u), PROP_RETRY_MAX_FRAMES);
                if (!retry.logged) {
                    retry.logged = true;
                    world_log()->warn("trees and boulders wait for a model part that is missing; retrying");
                }
                // Nothing has been spawned or despawned yet, so a failed attempt leaves the scene
                // as it was.
                return;
            }
            if (!chunk.buckets.empty()) {
                chunks.emplace_back(MergedProps{cx, cz}, std::move(chunk));
            }
        }
    }
    // Props of an earlier bake (none after a normal entry) would otherwise be drawn twice.
    for (auto [entity, at] : props) {
        commands.entity(entity).despawn();
    }
    for (auto& [at, chunk] : chunks) {
        spawn_prop_chunk(commands, meshes, materials, bake, at.cx, at.cz, std::move(chunk.buckets));
    }
    world_log()->info("trees and boulders baked into {} prop chunks", chunks.size());
    bake.baked = true;
    bake.retry = {};
    bake.depleted = in.depleted;
    bake.house_tiles = houses;
    bake.house_places = house_places(in.houses);
}

// Only the chunks holding a tile that changed since the last bake.
void rebake_changed(Commands& commands, BakeInputs& in, PropBake& bake, Assets<Mesh>& meshes,
                    Assets<StandardMaterial>& materials, const Query<Entity, const MergedProps&>& props) {
    const bool houses_moved = !houses_at(in.houses, bake.house_places);
    if (!houses_moved && in.depleted == bake.depleted) {
        return;
    }
    ChunkSet changed;
    add_changed_chunks(in.depleted, bake.depleted, changed);
    // Moved only after the comparison above; from here on the bake reads bake.depleted, as
    // in.depleted is spent.
    bake.depleted = std::move(in.depleted);
    if (houses_moved) {
        // The old tiles must stay in place until the two sets are compared; if only the depleted
        // nodes changed, they are reused as they are.
        TileSet houses = prop_house_tiles(in.houses);
        add_changed_chunks(houses, bake.house_tiles, changed);
        bake.house_tiles = std::move(houses);
        bake.house_places = house_places(in.houses);
    }
    for (const MergedProps& chunk : changed) {
        despawn_chunk(commands, props, chunk);
        PropChunkBake baked =
            bake_prop_chunk(chunk.cx, chunk.cz, in.tree, in.rock, bake.depleted, bake.house_tiles);
        spawn_prop_chunk(commands, meshes, materials, bake, chunk.cx, chunk.cz, std::move(baked.buckets));
    }
}

} // namespace

void spawn_prop_chunk(Commands& commands, Assets<Mesh>& meshes, Assets<StandardMaterial>& materials,
                      PropBake& bake, std::int32_t cx, std::int32_t cz, std::vector<PropBucket> buckets) {
    for (PropBucket& bucket : buckets) {
        if (bucket.indices.empty()) {
            continue;
        }
        const Handle<StandardMaterial> material = material_for(bucket.material, materials, bake);
        Mesh mesh;
        mesh.positions = std::move(bucket.positions);
        mesh.normals = std::move(bucket.normals);
        mesh.uvs = std::move(bucket.uvs);
        mesh.indices = std::move(bucket.indices);
        commands.spawn(GameEntity{}, MergedProps{cx, cz}, Mesh3d{meshes.add(gpu_only(std::move(mesh)))},
                       MeshMaterial3d{material}, Transform{});
    }
}

void merge_props(Commands commands, Res<WorldAssets> assets, Res<WorldState> world,
                 Res<DepletedNodes> depleted_nodes, ResMut<PropBake> bake, ResMut<Assets<Mesh>> meshes,
                 ResMut<Assets<StandardMaterial>> materials, Query<Entity, const MergedProps&> props) {
    PropBake& state = *bake;
    if (!models_ready(*assets, state)) {
        return;
    }
    BakeInputs in{assets->tree_gltf.shared(), assets->rock_gltf.shared(), {}, world->snapshot.houses};
    for (const auto& [tx, ty] : depleted_nodes->tiles) {
        // The end is only a hint to the ordered set: tiles arriving in ascending order go in
        // without a search, others still land in their place.
        in.depleted.insert(in.depleted.end(), TilePos{tx, ty});
    }
    if (!state.baked) {
        full_bake(commands, in, state, *meshes, *materials, props);
    } else {
        rebake_changed(commands, in, state, *meshes, *materials, props);
    }
}

void begin_prop_bake(ResMut<PropBake> bake) {
    // Only the flag and the retry are reset: the next full bake overwrites the stored tiles, and
    // the materials are kept for reuse.
    bake->baked = false;
    bake->retry = {};
}

} // namespace velmora::client
