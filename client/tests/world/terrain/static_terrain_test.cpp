/*
 * Checks the entities that spawning the static terrain leaves in a world: ground chunks, sea and
 * underlay. The fixture fills the material slots with fresh handles, spawns through a command
 * queue and applies it, so each test starts from a finished world and only queries it. The tests
 * tell the three groups apart by their components and compare each mesh with what the mesh
 * builders return when called directly.
 */
#include "terrain_test_helpers.hpp"

#include "world/game_entity.hpp"
#include "world/terrain/static_terrain.hpp"
#include "world/terrain/water.hpp"

#include <velmora/render/scene3d/light.hpp>
#include <velmora/scene/transform.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace velmora::client {
namespace {

using map::TileKind;

class StaticTerrain : public testing::Test {
  protected:
    void SetUp() override {
        // The reference writes each new handle back into its slot. Every slot gets a handle of its
        // own, which lets kind_of_material work back from a material to its kind.
        for (auto& material : assets.terrain_materials) {
            material = standard.add(StandardMaterial{});
        }
        assets.underlay_material = standard.add(StandardMaterial{});
        assets.water_material = custom.add(CustomMaterial{});
        CommandQueue queue;
        Commands commands(world, queue);
        spawn_static_terrain(commands, meshes, assets);
        // Spawning only records commands; until the queue is applied the world holds none of the
        // entities the tests look for.
        queue.apply(world);
    }

    World world;
    Assets<Mesh> meshes;
    Assets<StandardMaterial> standard;
    Assets<CustomMaterial> custom;
    WorldAssets assets;
};

// The slot index doubles as the TileKind value. An unknown material, such as the underlay's, gives
// the slot count, which is no valid index and so matches no expected kind.
std::size_t kind_of_material(const WorldAssets& assets, const Handle<StandardMaterial>& material) {
    for (std::size_t k = 0; k < assets.terrain_materials.size(); ++k)
        if (assets.terrain_materials[k] == material)
            return k;
    return assets.terrain_materials.size();
}

TEST_F(StaticTerrain, SpawnsOneChunkEntityPerKindEachChunkHolds) {
    std::map<std::pair<int, int>, std::vector<std::size_t>> kinds_by_chunk;
    std::size_t chunks = 0;
    for (auto [e, chunk, mesh, material, transform] :
         query<Entity, const TerrainChunk&, const Mesh3d&, const MeshMaterial3d&, const Transform&>(world)) {
        ++chunks;
        EXPECT_TRUE(world.get<GameEntity>(e));
        EXPECT_EQ(transform, Transform{});
        EXPECT_TRUE(meshes.get(mesh.mesh));
        kinds_by_chunk[{chunk.cx, chunk.cz}].push_back(kind_of_material(assets, material.material));
    }
    EXPECT_EQ(chunks, 143u);
    // Indexing a chunk that was never spawned yields an empty list, so a missing chunk fails the
    // comparison. Lists are compared in query order, so the kinds of chunk (0, 0) have to come out
    // ascending.
    EXPECT_EQ(kinds_by_chunk[std::pair(1, 0)], (std::vector<std::size_t>{0}));
    EXPECT_EQ(kinds_by_chunk[std::pair(2, 6)], (std::vector<std::size_t>{1}));
    EXPECT_EQ(kinds_by_chunk[std::pair(0, 0)], (std::vector<std::size_t>{0, 3, 4, 11}));
    // Every chunk entity's mesh is the mesh of its kind.
    for (auto [chunk, mesh, material] :
         query<const TerrainChunk&, const Mesh3d&, const MeshMaterial3d&>(world)) {
        const auto kind = static_cast<TileKind>(kind_of_material(assets, material.material));
        // The paved set is empty because the static terrain is the map alone, without paths to
        // houses.
        const auto want = terrain_chunk_mesh(chunk.cx, chunk.cz, kind, {});
        ASSERT_TRUE(want);
        EXPECT_EQ(meshes.get(mesh.mesh)->positions, want->positions);
    }
}

// Whether `mesh` has the positions of one of `meshes`.
bool positions_among(const Mesh& mesh, const std::vector<Mesh>& meshes) {
    // Entities carry no piece number, so a mesh is recognised by exactly equal positions, whatever
    // order the query returns.
    return std::any_of(meshes.begin(), meshes.end(),
                       [&](const Mesh& other) { return other.positions == mesh.positions; });
}

TEST_F(StaticTerrain, SpawnsTheSeaWithoutShadowsAndTheUnderlay) {
    const std::vector<Mesh> sea_chunks = water_meshes();
    const std::vector<Mesh> underlay_pieces = underlay_meshes();
    std::size_t seas = 0;
    for (auto [e, mesh, material, transform] :
         query<Entity, const Mesh3d&, const CustomMaterial3d&, const Transform&, With<WaterSurface>>(world)) {
        ++seas;
        EXPECT_TRUE(world.get<GameEntity>(e));
        EXPECT_TRUE(world.get<NotShadowCaster>(e));
        EXPECT_TRUE(world.get<NotShadowReceiver>(e));
        EXPECT_FALSE(world.get<TerrainChunk>(e));
        EXPECT_EQ(material.material, assets.water_material);
        EXPECT_EQ(transform, Transform{});
        EXPECT_TRUE(positions_among(*meshes.get(mesh.mesh), sea_chunks));
    }
    EXPECT_EQ(seas, sea_chunks.size());

    std::size_t underlays = 0;
    // Ground chunks use the same material component as the underlay, so the filter has to exclude
    // them; the sea stays out because it carries CustomMaterial3d instead.
    for (auto [e, mesh, material, transform] :
         query<Entity, const Mesh3d&, const MeshMaterial3d&, const Transform&, Without<TerrainChunk>>(
             world)) {
        ++underlays;
        EXPECT_TRUE(world.get<GameEntity>(e));
        EXPECT_EQ(material.material, assets.underlay_material);
        EXPECT_EQ(transform, Transform{});
        EXPECT_TRUE(positions_among(*meshes.get(mesh.mesh), underlay_pieces));
    }
    EXPECT_EQ(underlays, underlay_pieces.size());
}

} // namespace
} // namespace velmora::client
