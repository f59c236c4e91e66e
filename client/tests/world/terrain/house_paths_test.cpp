// Paving around houses: which terrain chunks are rebuilt and what they hold afterwards.
#include "world/terrain/house_paths.hpp"

#include "map/map_queries.hpp"
#include "world/game_entity.hpp"
#include "world/terrain/house_tiles.hpp"

#include "house_rows.hpp"

#include <velmora/render/scene3d/material.hpp>
#include <velmora/scene/transform.hpp>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace velmora::client {
namespace {

using ChunkKey = std::pair<std::int32_t, std::int32_t>;

// The chunks around the road bridge at z 496..497, spawned as entering the game does.
const std::vector<ChunkKey> spawned_chunks{{0, 7}, {1, 7}, {2, 7}, {1, 6}, {1, 8}};

// Holds a few terrain chunks and runs only the system that rebuilds them. Tests change the houses
// in the snapshot, run a frame, and compare the chunk entities and their vertex counts with those
// from before.
class PathApp {
  public:
    PathApp() {
        app.set_strict(true);
        WorldAssets assets;
        Assets<StandardMaterial> store;
        // Each kind gets a material of its own, since the material is the only thing by which a
        // chunk's entities are later told apart.
        for (std::size_t kind = 0; kind < TILE_KIND_COUNT; ++kind) {
            assets.terrain_materials[kind] = store.add(StandardMaterial{});
        }
        app.insert_resource(std::move(assets))
            .init_resource<WorldState>()
            .init_resource<PavedTiles>()
            .init_resource<Assets<Mesh>>()
            .add_systems(Update, VELMORA_SYSTEM(rebake_house_paths));
        auto& meshes = *app.world().resource_mut<Assets<Mesh>>();
        const WorldAssets& materials = *app.world().resource<WorldAssets>();
        for (const auto& [cx, cz] : spawned_chunks) {
            for (std::size_t kind = 0; kind < TILE_KIND_COUNT; ++kind) {
                // A kind without a mesh in this chunk gets no entity, so a chunk is made of one
                // entity for each kind that has one.
                if (auto mesh = terrain_chunk_mesh(cx, cz, static_cast<map::TileKind>(kind), {})) {
                    const Entity e = app.world().spawn_empty();
                    app.world().insert(e, GameEntity{});
                    app.world().insert(e, TerrainChunk{cx, cz});
                    app.world().insert(e, Mesh3d{meshes.add(std::move(*mesh))});
                    app.world().insert(e, MeshMaterial3d{materials.terrain_materials[kind]});
                    app.world().insert(e, Transform{});
                }
            }
        }
    }

    // Entities by chunk, sorted.
    std::map<ChunkKey, std::vector<Entity>> chunks() {
        std::map<ChunkKey, std::vector<Entity>> out;
        for (auto [e, at] : query<Entity, const TerrainChunk&>(app.world())) {
            out[{at.cx, at.cz}].push_back(e);
        }
        // Sorted so that two readings can be compared directly, whatever order the query yields
        // the entities in.
        for (auto& [chunk, entities] : out) {
            std::sort(entities.begin(), entities.end());
        }
        return out;
    }

    // Vertices per tile kind (told apart by material) of one chunk.
    std::map<std::size_t, std::size_t> kind_vertices(ChunkKey chunk) {
        const WorldAssets& assets = *app.world().resource<WorldAssets>();
        std::map<std::size_t, std::size_t> out;
        for (auto [e, at, mesh, material] :
             query<Entity, const TerrainChunk&, const Mesh3d&, const MeshMaterial3d&>(app.world())) {
            if (at.cx != chunk.first || at.cz != chunk.second) {
                continue;
            }
            // Rebuilt entities must carry the marker as well, not just those spawned by the
            // constructor.
            EXPECT_TRUE(app.world().has<GameEntity>(e));
            // The position of the material in the array is the kind. A material that is not found
            // gives the array's size, a key that no expected result contains.
            const auto kind =
                static_cast<std::size_t>(std::find(assets.terrain_materials.begin(),
                                                   assets.terrain_materials.end(), material.material) -
                                         assets.terrain_materials.begin());
            out[kind] += mesh.mesh.get()->positions.size();
        }
        return out;
    }

    App app;
};

// A chunk counts as rebuilt when its list of entities differs from the earlier one, which relies
// on a rebuild replacing entities and not editing their meshes in place. Only chunks present in
// the earlier reading are looked at.
std::set<ChunkKey> rebuilt(PathApp& app, const std::map<ChunkKey, std::vector<Entity>>& before) {
    std::set<ChunkKey> out;
    const auto now = app.chunks();
    for (const auto& [chunk, entities] : before) {
        const auto it = now.find(chunk);
        if (it == now.end() || it->second != entities) {
            out.insert(chunk);
        }
    }
    return out;
}

proto::HouseSnapshot house(std::int32_t tx, std::int32_t ty) {
    proto::HouseSnapshot h;
    h.tx = tx;
    h.ty = ty;
    return h;
}

TEST(RebakeHousePaths, AHouseIsPavedAroundAndOnlyItsChunkIsRebuilt) {
    PathApp app;
    const auto unpaved = app.kind_vertices({1, 7});
    app.app.update();
    EXPECT_TRUE(app.app.world().resource<PavedTiles>()->tiles.empty()) << "no house, nothing to do";

    const auto before = app.chunks();
    app.app.world().resource_mut<WorldState>()->snapshot.houses.push_back(house(100, 498));
    app.app.update();
    TileSet want;
    std::size_t newly_paved = 0;
    // For a house at (100, 498) the paving covers x 99 to 102 and z 497 to 501, 20 tiles in all.
    // They lie in chunk (1, 7), as 100 / 64 is 1 and 498 / 64 is 7.
    for (std::int32_t x = 99; x <= 102; ++x) {
        for (std::int32_t z = 497; z <= 501; ++z) {
            want.insert({x, z});
            // Tiles that the map already shows as path are in the paved set too, but add no
            // vertices to the path mesh. Only the others bring four each: if 6 of the 20 were path
            // already, the mesh would grow by 14 × 4 = 56.
            newly_paved += map::tile_kind(x, z) != map::TileKind::Path ? 1 : 0;
        }
    }
    EXPECT_EQ(app.app.world().resource<PavedTiles>()->tiles, want);
    EXPECT_EQ(rebuilt(app, before), (std::set<ChunkKey>{{1, 7}}));
    const auto paved = app.kind_vertices({1, 7});
    const auto path = static_cast<std::size_t>(map::TileKind::Path);
    EXPECT_EQ(paved.at(path), unpaved.at(path) + 4 * newly_paved);

    // A frame with the same houses changes nothing.
    const auto settled = app.chunks();
    app.app.update();
    EXPECT_EQ(app.chunks(), settled);

    // The last house goes: the chunk shows the map's own kinds again.
    app.app.world().resource_mut<WorldState>()->snapshot.houses.clear();
    app.app.update();
    EXPECT_TRUE(app.app.world().resource<PavedTiles>()->tiles.empty());
    EXPECT_EQ(rebuilt(app, settled), (std::set<ChunkKey>{{1, 7}}));
    // Comparing all kinds, and not just path, shows that the tiles taken from the other meshes
    // were given back.
    EXPECT_EQ(app.kind_vertices({1, 7}), unpaved);
}

TEST(RebakeHousePaths, AHouseAcrossAChunkEdgeRebuildsBothChunks) {
    PathApp app;
    const auto before = app.chunks();
    app.app.world().resource_mut<WorldState>()->snapshot.houses.push_back(house(127, 470));
    app.app.update();
    // Tiles x 126..129 straddle chunk columns 1 and 2 (64 tiles each).
    const TileSet& paved = app.app.world().resource<PavedTiles>()->tiles;
    EXPECT_EQ(paved, house_path_tiles(app.app.world().resource<WorldState>()->snapshot.houses));
    std::set<ChunkKey> want;
    for (const TilePos& t : paved) {
        // Plain division finds the chunk because these coordinates are not negative. Tile x 127
        // falls in column 1 and x 128 in column 2, and both chunks were spawned, so a rebuild of
        // either is seen.
        want.emplace(t.x / 64, t.z / 64);
    }
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(rebuilt(app, before), want);
}

TEST(RebakeHousePaths, TheTilesAreMadeAgainOnlyWhenTheHousesMove) {
    PathApp app;
    app.app.world().resource_mut<WorldState>()->snapshot.houses = testing::thousand_houses();
    app.app.update();
    const TileSet all = house_path_tiles(app.app.world().resource<WorldState>()->snapshot.houses);
    // Makes sure that the house list is really large, so that the comparisons below are not met by
    // an almost empty set.
    ASSERT_GT(all.size(), 10'000u);
    EXPECT_EQ(app.app.world().resource<PavedTiles>()->tiles, all);

    // Put a mark in the paved set: it stays as long as nothing makes the tiles again.
    app.app.world().resource_mut<PavedTiles>()->tiles = TileSet{{1, 1}};
    const auto marked = app.chunks();
    // The snapshot is altered here, yet the mark must survive. Remaking the tiles every frame, or
    // on every difference in the house data, would replace it.
    testing::rename_houses(app.app.world().resource_mut<WorldState>()->snapshot.houses);
    for (int frame = 0; frame < 3; ++frame) {
        app.app.update();
    }
    EXPECT_EQ(app.app.world().resource<PavedTiles>()->tiles, (TileSet{{1, 1}}));
    EXPECT_EQ(app.chunks(), marked);

    // One house turned: the tiles are made again, from every house.
    proto::HouseSnapshot& turned = app.app.world().resource_mut<WorldState>()->snapshot.houses.at(500);
    // The house keeps its tile and only its facing flips, so the facing has to be part of what is
    // compared between frames.
    turned.facing =
        turned.facing == proto::Facing::Rotated ? proto::Facing::Unrotated : proto::Facing::Rotated;
    app.app.update();
    // Equality with the full set also proves that the mark is gone. Updating only the tiles of the
    // turned house would leave (1, 1) behind and the other houses unpaved.
    EXPECT_EQ(app.app.world().resource<PavedTiles>()->tiles,
              house_path_tiles(app.app.world().resource<WorldState>()->snapshot.houses));
}

} // namespace
} // namespace velmora::client
