// merge_props over frames: the full bake, incremental rebakes, loading, retries and the real models.
#include "house_rows.hpp"
#include "prop_fixtures.hpp"

#include "log_capture.hpp"
#include "world/game_entity.hpp"

#include <velmora/scene/transform.hpp>

#include <gtest/gtest.h>

#include <set>

namespace velmora::client {
namespace {

using testing::PropApp;
using ChunkKey = std::pair<std::int32_t, std::int32_t>;

proto::HouseSnapshot house(std::int32_t tx, std::int32_t ty) {
    proto::HouseSnapshot h;
    h.tx = tx;
    h.ty = ty;
    return h;
}

// Every prop chunk holding a node, with how many merged meshes it needs for the small models:
// two for trees (bark and leaves), one for boulders.
std::map<ChunkKey, std::size_t> expected_meshes() {
    std::map<ChunkKey, std::size_t> out;
    for (std::int32_t cz = 0; cz < PROP_CHUNK_ROWS; ++cz) {
        for (std::int32_t cx = 0; cx < PROP_CHUNK_COLUMNS; ++cx) {
            bool tree = false, boulder = false;
            for (const auto& [tile, kind] : testing::node_tiles(cx, cz)) {
                (kind == map::NodeKind::Tree ? tree : boulder) = true;
            }
            if (tree || boulder) {
                out[{cx, cz}] = (tree ? 2 : 0) + (boulder ? 1 : 0);
            }
        }
    }
    return out;
}

std::map<ChunkKey, std::size_t> mesh_counts(PropApp& app) {
    std::map<ChunkKey, std::size_t> out;
    for (const auto& [chunk, entities] : app.props()) {
        out[chunk] = entities.size();
    }
    return out;
}

// The chunks whose entities are not those of `before`.
std::set<ChunkKey> rebuilt_chunks(PropApp& app, const std::map<ChunkKey, std::vector<Entity>>& before) {
    std::set<ChunkKey> out;
    auto now = app.props();
    for (const auto& [chunk, entities] : now) {
        const auto it = before.find(chunk);
        if (it == before.end() || it->second != entities) {
            out.insert(chunk);
        }
    }
    for (const auto& [chunk, entities] : before) {
        if (!now.contains(chunk)) {
            out.insert(chunk);
        }
    }
    return out;
}

TEST(MergeProps, TheFirstBakeSpawnsEveryChunkWithNodesAndLaterFramesChangeNothing) {
    PropApp app(testing::loaded(testing::small_tree()), testing::loaded(testing::small_rock()));
    app.app.update();
    const auto want = expected_meshes();
    EXPECT_EQ(mesh_counts(app), want);
    for (auto [e, at, mesh, material, transform] :
         query<Entity, const MergedProps&, const Mesh3d&, const MeshMaterial3d&, const Transform&>(
             app.app.world())) {
        EXPECT_TRUE(app.app.world().has<GameEntity>(e));
        EXPECT_EQ(transform, Transform{});
        ASSERT_NE(mesh.mesh.get(), nullptr);
        EXPECT_EQ(mesh.mesh.get()->problem(), std::nullopt);
        EXPECT_NE(material.material.get(), nullptr);
    }
    // One standard material per model material, shared by every chunk.
    EXPECT_EQ(app.res<PropBake>().materials.size(), 3u);
    std::set<const void*> used;
    for (const MeshMaterial3d& m : query<const MeshMaterial3d&>(app.app.world())) {
        used.insert(m.material.id());
    }
    EXPECT_EQ(used.size(), 3u);
    EXPECT_TRUE(app.res<PropBake>().baked);

    const auto first = app.props();
    for (int frame = 0; frame < 3; ++frame) {
        app.app.update();
    }
    EXPECT_EQ(app.props(), first);
}

TEST(MergeProps, ADepletedNodeRebakesOnlyItsChunkAndComesBack) {
    PropApp app(testing::loaded(testing::small_tree()), testing::loaded(testing::small_rock()));
    app.app.update();
    const auto [cx, cz] = testing::chunks_with_nodes().at(20);
    const auto nodes = testing::node_tiles(cx, cz);
    const auto [tile, kind] = nodes.at(nodes.size() / 2);
    const std::size_t copy =
        kind == map::NodeKind::Tree ? testing::SMALL_TREE_VERTICES : testing::SMALL_ROCK_VERTICES;
    const std::size_t full = app.chunk_vertices(cx, cz);
    const auto before = app.props();

    app.res<DepletedNodes>().tiles.insert({tile.x, tile.z});
    app.app.update();
    EXPECT_EQ(rebuilt_chunks(app, before), (std::set<ChunkKey>{{cx, cz}}));
    EXPECT_EQ(app.chunk_vertices(cx, cz), full - copy);
    EXPECT_EQ(app.res<PropBake>().depleted, (TileSet{tile}));

    const auto depleted = app.props();
    app.res<DepletedNodes>().tiles.clear();
    app.app.update();
    EXPECT_EQ(rebuilt_chunks(app, depleted), (std::set<ChunkKey>{{cx, cz}}));
    EXPECT_EQ(app.chunk_vertices(cx, cz), full);
    EXPECT_EQ(mesh_counts(app), expected_meshes());
}

TEST(MergeProps, ANewHouseRebakesOnlyTheChunksOfItsTiles) {
    PropApp app(testing::loaded(testing::small_tree()), testing::loaded(testing::small_rock()));
    app.app.update();
    const std::size_t vertices = app.chunk_vertices(3, 15);
    const auto before = app.props();
    ASSERT_TRUE(before.contains({3, 15}));

    // Its tiles x 99..102, z 497..501 all lie in prop chunk (3, 15); no node stands there.
    app.res<WorldState>().snapshot.houses.push_back(house(100, 498));
    app.app.update();
    EXPECT_EQ(rebuilt_chunks(app, before), (std::set<ChunkKey>{{3, 15}}));
    EXPECT_EQ(app.chunk_vertices(3, 15), vertices);
    EXPECT_EQ(app.res<PropBake>().house_tiles.size(), 20u);

    // A house on a node's tile takes the node away.
    const auto [cx, cz] = testing::chunks_with_nodes().at(40);
    const auto nodes = testing::node_tiles(cx, cz);
    const auto [tile, kind] = nodes.at(nodes.size() / 2);
    const std::size_t copy =
        kind == map::NodeKind::Tree ? testing::SMALL_TREE_VERTICES : testing::SMALL_ROCK_VERTICES;
    const std::size_t full = app.chunk_vertices(cx, cz);
    const auto with_house = app.props();
    app.res<WorldState>().snapshot.houses.push_back(house(tile.x + 1, tile.z)); // the node is in its ring
    app.app.update();
    const std::set<ChunkKey> rebuilt = rebuilt_chunks(app, with_house);
    EXPECT_TRUE(rebuilt.contains({cx, cz}));
    for (const ChunkKey& chunk : rebuilt) { // the area may reach a neighbouring chunk, nothing further
        EXPECT_LE(std::abs(chunk.first - cx), 1);
        EXPECT_LE(std::abs(chunk.second - cz), 1);
    }
    EXPECT_LE(app.chunk_vertices(cx, cz), full - copy);
}

TEST(MergeProps, TheHouseTilesAreMadeAgainOnlyWhenTheHousesMove) {
    PropApp app(testing::loaded(testing::small_tree()), testing::loaded(testing::small_rock()));
    app.res<WorldState>().snapshot.houses = testing::thousand_houses();
    app.app.update();
    const TileHashSet area = house_area_tiles(app.res<WorldState>().snapshot.houses);
    ASSERT_EQ(app.res<PropBake>().house_tiles, TileSet(area.begin(), area.end()));

    // Put a mark in the stored house tiles: it stays as long as nothing makes them again, and
    // nothing is rebaked for it.
    app.res<PropBake>().house_tiles = TileSet{{1, 1}};
    const auto marked = app.props();
    testing::rename_houses(app.res<WorldState>().snapshot.houses);
    for (int frame = 0; frame < 3; ++frame) {
        app.app.update();
    }
    EXPECT_EQ(app.res<PropBake>().house_tiles, (TileSet{{1, 1}}));
    EXPECT_EQ(app.props(), marked);

    // One house moved a tile east: the tiles are made again, from every house.
    app.res<WorldState>().snapshot.houses.at(500).tx += 1;
    app.app.update();
    const TileHashSet moved = house_area_tiles(app.res<WorldState>().snapshot.houses);
    EXPECT_EQ(app.res<PropBake>().house_tiles, TileSet(moved.begin(), moved.end()));
}

TEST(MergeProps, NothingIsBakedWhileAModelIsLoading) {
    PropApp app(testing::loaded(testing::small_tree()), testing::still_loading());
    for (int frame = 0; frame < 3; ++frame) {
        app.app.update();
    }
    EXPECT_TRUE(app.props().empty());
    EXPECT_FALSE(app.res<PropBake>().baked);
    EXPECT_TRUE(app.res<PropBake>().depleted.empty());
    EXPECT_TRUE(app.res<PropBake>().house_tiles.empty());

    app.res<WorldAssets>().rock_gltf = testing::loaded(testing::small_rock());
    app.app.update();
    EXPECT_EQ(mesh_counts(app), expected_meshes());
}

TEST(MergeProps, AFailedModelIsReportedOnceAndNeverBaked) {
    test::LogCapture log("client::world");
    Handle<GltfDocument> failed = testing::still_loading();
    failed.slot()->state = LoadState::Failed;
    PropApp app(testing::loaded(testing::small_tree()), failed);
    for (int frame = 0; frame < 50; ++frame) {
        app.app.update();
    }
    EXPECT_TRUE(app.props().empty());
    EXPECT_EQ(log.count_containing("failed to load"), 1u);
}

// A tree model that lacks one of its meshes never makes a complete bake. The retries back off,
// so the whole map is not baked every frame, and the problem is logged once.
TEST(MergeProps, AnIncompleteModelIsRetriedWithBackOffAndLoggedOnce) {
    test::LogCapture log("client::world");
    GltfDocument broken = testing::small_tree();
    broken.nodes[1].mesh = 5;
    PropApp app(testing::loaded(broken), testing::loaded(testing::small_rock()));
    std::uint32_t attempts_seen = 0;
    for (int frame = 0; frame < 1000; ++frame) {
        app.app.update();
        attempts_seen = app.res<PropBake>().retry.failures;
    }
    EXPECT_TRUE(app.props().empty());
    EXPECT_FALSE(app.res<PropBake>().baked);
    EXPECT_GE(attempts_seen, 3u) << "it keeps trying";
    EXPECT_LE(attempts_seen, 16u) << "but not every frame";
    EXPECT_EQ(log.count_containing("missing"), 1u);

    // Once the model is whole, the next attempt (at most the longest wait away) bakes everything.
    app.res<WorldAssets>().tree_gltf = testing::loaded(testing::small_tree());
    for (std::uint32_t frame = 0; frame <= PROP_RETRY_MAX_FRAMES && app.props().empty(); ++frame) {
        app.app.update();
    }
    EXPECT_EQ(mesh_counts(app), expected_meshes());
    EXPECT_EQ(app.res<PropBake>().retry.failures, 0u);
}

// With every node depleted a complete bake spawns nothing. That is still a finished bake: the
// map is not baked again every frame, and a node coming back is rebaked on its own.
TEST(MergeProps, ABakeThatSpawnsNothingIsNotRepeated) {
    test::LogCapture log("client::world");
    PropApp app(testing::loaded(testing::small_tree()), testing::loaded(testing::small_rock()));
    auto& depleted = app.res<DepletedNodes>().tiles;
    for (std::int32_t cz = 0; cz < PROP_CHUNK_ROWS; ++cz) {
        for (std::int32_t cx = 0; cx < PROP_CHUNK_COLUMNS; ++cx) {
            for (const auto& [tile, kind] : testing::node_tiles(cx, cz)) {
                depleted.insert({tile.x, tile.z});
            }
        }
    }
    for (int frame = 0; frame < 20; ++frame) {
        app.app.update();
    }
    EXPECT_TRUE(app.props().empty());
    EXPECT_TRUE(app.res<PropBake>().baked);
    EXPECT_EQ(log.count_containing("baked into 0 prop chunks"), 1u);

    const auto [cx, cz] = testing::chunks_with_nodes().at(10);
    const TilePos back = testing::node_tiles(cx, cz).front().first;
    depleted.erase({back.x, back.z});
    app.app.update();
    const auto props = app.props();
    ASSERT_EQ(props.size(), 1u);
    EXPECT_EQ(props.begin()->first, (ChunkKey{cx, cz}));
    EXPECT_EQ(log.count_containing("baked into"), 1u);
}

// The generated map with the build's real models: 77 of the 180 prop chunks hold nodes.
TEST(MergeProps, TheRealModelsBakeSeventySevenChunks) {
    const std::filesystem::path models = std::filesystem::path(VELMORA_TEST_ASSET_DIR) / "models";
    auto tree = testing::read_model(models / "tree.glb");
    auto rock = testing::read_model(models / "rock.glb");
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(rock, nullptr);
    Assets<GltfDocument> store;
    PropApp app(store.add(GltfDocument(*tree)), store.add(GltfDocument(*rock)));
    app.app.update();
    const auto props = app.props();
    EXPECT_EQ(props.size(), 77u);
    // One mesh per model material used in the chunk: four for trees, three for boulders.
    for (const auto& [chunk, entities] : props) {
        bool has_tree = false, has_boulder = false;
        for (const auto& [tile, kind] : testing::node_tiles(chunk.first, chunk.second)) {
            (kind == map::NodeKind::Tree ? has_tree : has_boulder) = true;
        }
        EXPECT_EQ(entities.size(), (has_tree ? 4u : 0u) + (has_boulder ? 3u : 0u));
    }
    app.app.update();
    EXPECT_EQ(app.props(), props);
}

} // namespace
} // namespace velmora::client
