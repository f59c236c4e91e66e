// Baking one prop chunk: placement, node hierarchy, attribute fallbacks and the completeness flag.
#include "prop_fixtures.hpp"
#include "temp_dir.hpp"
#include "test_gltf.hpp"

#include "world/terrain/prop_bake.hpp"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

namespace velmora::client {
namespace {

using testing::node_tiles;
using testing::share;

// Checks prop_placement on single tiles and bake_prop_chunk on a chunk of the real map. Most bake
// tests take the chunk from mixed_chunk and pass all_but as the depleted set, so that one tree
// copy remains and its merged vertices can be compared one by one. The expected values are worked
// out from the model's node transforms and the placement matrix, or written out as index lists.
// The other bakes keep more nodes, or none, to check the choice of model, the skipped tiles and
// the complete flag.
constexpr float pi = std::numbers::pi_v<float>;

// The tolerance is absolute and applies to each component. Placed positions need a wider one than
// directions: between 256 and 512 neighbouring floats are already about 3e-5 apart.
void expect_near(const glm::vec3& got, const glm::vec3& want, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// A chunk holding at least one tree and one boulder, and the first tile of each.
struct MixedChunk {
    // A negative cx means that no chunk was found; tests assert on it before they use the rest.
    std::int32_t cx = -1, cz = -1;
    TilePos tree, boulder;
    // Both kinds of node, so all_but can remove the boulders along with the other trees.
    std::vector<std::pair<TilePos, map::NodeKind>> nodes;
};

// Scans row by row and returns the first match, so every test that calls this works on the same
// chunk as long as the map stays the same.
MixedChunk mixed_chunk() {
    for (std::int32_t cz = 0; cz < PROP_CHUNK_ROWS; ++cz) {
        for (std::int32_t cx = 0; cx < PROP_CHUNK_COLUMNS; ++cx) {
            MixedChunk out{cx, cz, {}, {}, node_tiles(cx, cz)};
            const auto tree = std::find_if(out.nodes.begin(), out.nodes.end(),
                                           [](const auto& n) { return n.second == map::NodeKind::Tree; });
            const auto boulder = std::find_if(out.nodes.begin(), out.nodes.end(), [](const auto& n) {
                return n.second == map::NodeKind::Boulder;
            });
            if (tree != out.nodes.end() && boulder != out.nodes.end()) {
                out.tree = tree->first;
                out.boulder = boulder->first;
                return out;
            }
        }
    }
    return {};
}

// Every node tile of the chunk but `keep`, so that a bake holds exactly one copy.
TileSet all_but(const MixedChunk& chunk, TilePos keep) {
    // Passed as the depleted set. If keep is not a node of this chunk, nothing is removed from the
    // list and the bake has no copy left.
    TileSet out;
    for (const auto& [tile, kind] : chunk.nodes) {
        if (tile != keep) {
            out.insert(tile);
        }
    }
    return out;
}

TEST(PropPlacement, StandsOnTheTileCentreTurnedLikeTheTileTexture) {
    struct Case {
        TilePos tile;
        glm::vec3 x_axis; // where the model's +x ends up
    };
    // The expected turns follow the low two bits of x xor 3z. For (150, 301) that is 150 xor 903 =
    // 785, and 785 mod 4 = 1, a quarter turn. The four tiles around the origin give 0, 1, 2 and 3.
    const Case cases[] = {
        {{0, 0}, {1, 0, 0}},      // turn 0
        {{1, 0}, {0, 0, -1}},     // turn 1: a quarter turn about +y
        {{1, 1}, {-1, 0, 0}},     // turn 2
        {{0, 1}, {0, 0, 1}},      // turn 3
        {{150, 301}, {0, 0, -1}}, // 150 xor 903: turn 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::make_pair(c.tile.x, c.tile.z)));
        const glm::mat4 m = prop_placement(c.tile.x, c.tile.z);
        const float fx = static_cast<float>(c.tile.x) + 0.5f;
        const float fz = static_cast<float>(c.tile.z) + 0.5f;
        // The last column of the matrix is the translation: half a tile in from the corner on both
        // axes, at the terrain's height at that very point.
        expect_near(glm::vec3(m[3]), {fx, map::height_at(fx, fz), fz});
        expect_near(glm::vec3(m[0]), c.x_axis);
        expect_near(glm::vec3(m[1]), {0, 1, 0});
        // The third axis must be the cross product of the first two. A mirrored matrix could pass
        // the checks above but would fail here, and it would turn the triangles inside out.
        expect_near(glm::vec3(m[2]), glm::cross(c.x_axis, glm::vec3(0, 1, 0)));
    }
}

TEST(BakePropChunk, PlacesEveryNodeOfAHierarchyWithItsOwnTransform) {
    const MixedChunk chunk = mixed_chunk();
    ASSERT_GE(chunk.cx, 0);
    // root: moved and scaled unevenly; child: moved, turned about x and scaled unevenly again.
    GltfDocument doc;
    // The normals point in three different directions, so a wrong normal matrix shows up even if
    // one of them happens to survive it.
    GltfMesh mesh;
    mesh.primitives = {testing::triangle(0u)};
    mesh.primitives[0].normals = {{1, 0, 0}, {0, 1, 0}, {0.6f, 0, 0.8f}};
    mesh.primitives[0].uvs = {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}};
    doc.meshes = {mesh};
    doc.materials = {testing::named_material("bark", glm::vec4(1))};
    GltfNode root;
    root.translation = {0.25f, 0, -0.5f};
    root.scale = {2, 1, 3};
    root.children = {1};
    GltfNode child;
    child.translation = {0, 1, 0};
    // The turn sits between two uneven scales, so the result depends on the order in which the
    // matrices are multiplied.
    child.rotation = glm::angleAxis(pi / 2, glm::vec3(1, 0, 0));
    child.scale = {1, 0.5f, 2};
    child.mesh = 0;
    child.parent = 0;
    doc.nodes = {root, child};
    const auto tree = share(doc);

    const PropChunkBake bake = bake_prop_chunk(chunk.cx, chunk.cz, tree, share(testing::small_rock()),
                                               all_but(chunk, chunk.tree), {});
    ASSERT_TRUE(bake.complete);
    ASSERT_EQ(bake.buckets.size(), 1u);
    const PropBucket& b = bake.buckets[0];
    EXPECT_EQ(b.material.document, tree);
    EXPECT_EQ(b.material.index, std::optional<std::uint32_t>(0));

    const glm::mat4 root_m = glm::scale(glm::translate(glm::mat4(1.0f), {0.25f, 0, -0.5f}), {2, 1, 3});
    const glm::mat4 child_m =
        glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), {0, 1, 0}), pi / 2, {1, 0, 0}), {1, 0.5f, 2});
    // Read from right to left: the child's transform, then its parent's, then the placement of the
    // copy on its tile.
    const glm::mat4 world = prop_placement(chunk.tree.x, chunk.tree.z) * root_m * child_m;
    // Under uneven scaling a normal moved like a position would no longer be perpendicular to its
    // surface. The inverse transpose keeps it so, but changes its length, hence the normalize
    // below.
    const glm::mat3 normal_m = glm::inverseTranspose(glm::mat3(world));
    ASSERT_EQ(b.positions.size(), 3u);
    ASSERT_EQ(b.normals.size(), 3u);
    ASSERT_EQ(b.uvs.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        expect_near(b.positions[i], glm::vec3(world * glm::vec4(mesh.primitives[0].positions[i], 1)), 1e-4f);
        expect_near(b.normals[i], glm::normalize(normal_m * mesh.primitives[0].normals[i]));
        EXPECT_EQ(b.uvs[i], mesh.primitives[0].uvs[i]);
    }
    // The index order is kept as it is in the model, because swapping two entries would flip the
    // triangle's facing.
    EXPECT_EQ(b.indices, (std::vector<std::uint32_t>{0, 2, 1}));
    // The root's 3x stretch along z, turned onto y by the child, makes the triangle 3 x 2 x 0.5.
    const glm::vec3 placed = glm::vec3(prop_placement(chunk.tree.x, chunk.tree.z)[3]);
    // The first vertex follows the node origins alone: the child's (0, 1, 0) is scaled by the
    // root's (2, 1, 3) and moved by (0.25, 0, -0.5), which gives (0.25, 1, -0.5) before the
    // placement.
    expect_near(b.positions[0],
                placed +
                    glm::mat3(prop_placement(chunk.tree.x, chunk.tree.z)) * glm::vec3(0.25f, 1.0f, -0.5f),
                1e-4f);
}

TEST(BakePropChunk, MergesPartsOfOneMaterialAndFillsMissingAttributes) {
    const MixedChunk chunk = mixed_chunk();
    ASSERT_GE(chunk.cx, 0);
    GltfDocument doc;
    doc.materials = {testing::named_material("a", glm::vec4(1)),
                     testing::named_material("b", glm::vec4(0.5f))};
    GltfPrimitive first = testing::triangle(0u); // 3 vertices, indices 0 2 1
    GltfPrimitive bare;                          // no normals, no uvs, no indices
    // Six vertices without indices stand for two triangles, taken in order.
    bare.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {0, 0, 1}};
    bare.material = 0;
    GltfPrimitive empty; // no positions: left out
    empty.normals = {{0, 1, 0}};
    empty.material = 1;
    GltfPrimitive unnamed = testing::triangle(std::nullopt, 2.0f); // no material
    GltfMesh mesh;
    // The empty part stands between the two parts of material 0, so skipping it must not shift the
    // indices of the part that follows.
    mesh.primitives = {first, empty, bare, unnamed};
    doc.meshes = {mesh};
    GltfNode node;
    node.mesh = 0;
    doc.nodes = {node};
    const auto tree = share(doc);

    const PropChunkBake bake = bake_prop_chunk(chunk.cx, chunk.cz, tree, share(testing::small_rock()),
                                               all_but(chunk, chunk.tree), {});
    ASSERT_TRUE(bake.complete);
    ASSERT_EQ(bake.buckets.size(), 2u) << "material b only had a part without positions";
    const PropBucket& a = bake.buckets[0];
    EXPECT_EQ(a.material.index, std::optional<std::uint32_t>(0));
    ASSERT_EQ(a.positions.size(), 9u);
    // Indices are offset by the vertices already in the bucket. The first part brings three
    // vertices with 0 2 1, so the six vertices of the second part become 3 to 8.
    EXPECT_EQ(a.indices, (std::vector<std::uint32_t>{0, 2, 1, 3, 4, 5, 6, 7, 8}));
    for (std::size_t i = 3; i < 9; ++i) {
        SCOPED_TRACE(i);
        // The placement turns only about y, so a filled-in upward normal stays exactly upward.
        EXPECT_EQ(a.normals[i], glm::vec3(0, 1, 0));
        EXPECT_EQ(a.uvs[i], glm::vec2(0, 0));
    }
    const PropBucket& none = bake.buckets[1];
    EXPECT_EQ(none.material.index, std::nullopt);
    EXPECT_EQ(none.material.find(), nullptr);
    // Each bucket counts its vertices from zero, so the part without a material starts again at 0
    // although the other bucket already holds nine.
    EXPECT_EQ(none.indices, (std::vector<std::uint32_t>{0, 2, 1}));
}

TEST(BakePropChunk, ADegenerateNodeGivesUpwardNormals) {
    const MixedChunk chunk = mixed_chunk();
    ASSERT_GE(chunk.cx, 0);
    GltfDocument doc = testing::small_tree();
    // The flat scale on the first node also reaches its child, so both buckets of the tree are
    // affected.
    doc.nodes[0].scale = {1, 0, 1}; // flattened: no inverse
    // None of these points straight up, so an upward normal in the result can't be a copy of the
    // input.
    doc.meshes[0].primitives[0].normals = {{1, 0, 0}, {0, 0, 1}, {0.6f, 0.8f, 0}};
    const PropChunkBake bake = bake_prop_chunk(chunk.cx, chunk.cz, share(doc), share(testing::small_rock()),
                                               all_but(chunk, chunk.tree), {});
    ASSERT_TRUE(bake.complete);
    ASSERT_EQ(bake.buckets.size(), 2u);
    for (const PropBucket& b : bake.buckets) {
        for (const glm::vec3& n : b.normals) {
            EXPECT_EQ(n, glm::vec3(0, 1, 0));
        }
        for (const glm::vec3& p : b.positions) { // every vertex lies on the ground plane of the copy
            EXPECT_NEAR(p.y, b.positions[0].y, 1e-5f);
        }
    }
}

TEST(BakePropChunk, ChoosesTheModelByNodeKindAndLeavesOutDepletedAndHouseTiles) {
    const MixedChunk chunk = mixed_chunk();
    ASSERT_GE(chunk.cx, 0);
    const auto tree = share(testing::small_tree());
    const auto rock = share(testing::small_rock());
    std::size_t trees = 0, boulders = 0;
    for (const auto& [tile, kind] : chunk.nodes) {
        (kind == map::NodeKind::Tree ? trees : boulders) += 1;
    }
    struct Case {
        const char* name;
        TileSet depleted, houses;
        std::size_t trees, boulders;
    };
    // Depleted tiles and house tiles are separate arguments that both remove a node. The last case
    // uses one of each, so neither set may hide the other.
    const Case cases[] = {
        {"everything", {}, {}, trees, boulders},
        {"one tree depleted", {chunk.tree}, {}, trees - 1, boulders},
        {"one boulder next to a house", {}, {chunk.boulder}, trees, boulders - 1},
        {"both", {chunk.boulder}, {chunk.tree}, trees - 1, boulders - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PropChunkBake bake = bake_prop_chunk(chunk.cx, chunk.cz, tree, rock, c.depleted, c.houses);
        EXPECT_TRUE(bake.complete);
        std::size_t tree_vertices = 0, rock_vertices = 0;
        // A bucket belongs to one material of one document. A tree fills several buckets, so the
        // vertices are summed per document before they are compared with the number of copies.
        for (const PropBucket& b : bake.buckets) {
            (b.material.document == tree ? tree_vertices : rock_vertices) += b.positions.size();
            // The three lists run in parallel, one entry per vertex, even where the model leaves
            // an attribute out.
            EXPECT_EQ(b.normals.size(), b.positions.size());
            EXPECT_EQ(b.uvs.size(), b.positions.size());
        }
        EXPECT_EQ(tree_vertices, c.trees * testing::SMALL_TREE_VERTICES);
        EXPECT_EQ(rock_vertices, c.boulders * testing::SMALL_ROCK_VERTICES);
    }
}

TEST(BakePropChunk, AMissingModelOrMeshMakesTheResultIncomplete) {
    const MixedChunk chunk = mixed_chunk();
    ASSERT_GE(chunk.cx, 0);
    const auto tree = share(testing::small_tree());
    const auto rock = share(testing::small_rock());
    GltfDocument broken = testing::small_tree();
    broken.nodes[1].mesh = 7;              // the file has two meshes
    broken.nodes[0].children.push_back(9); // and two nodes
    const auto broken_tree = share(broken);

    // Nothing is depleted here, so the chunk's boulders do ask for the rock model that is null.
    const PropChunkBake no_rock = bake_prop_chunk(chunk.cx, chunk.cz, tree, nullptr, {}, {});
    EXPECT_FALSE(no_rock.complete);
    ASSERT_EQ(no_rock.buckets.size(), 2u) << "the trees are still baked";

    // Bad mesh and child indices are skipped and reported through complete, while the parts that
    // can be read are still baked.
    const PropChunkBake missing = bake_prop_chunk(chunk.cx, chunk.cz, broken_tree, rock, {}, {});
    EXPECT_FALSE(missing.complete);
    std::size_t trunk_vertices = 0;
    for (const PropBucket& b : missing.buckets) {
        if (b.material.document == broken_tree) {
            EXPECT_EQ(b.material.index, std::optional<std::uint32_t>(0)) << "only the trunk is there";
            trunk_vertices += b.positions.size();
        }
    }
    EXPECT_GT(trunk_vertices, 0u);

    // A chunk without nodes needs no model at all.
    for (const auto& [cx, cz] :
         {std::pair{-1, 0}, std::pair{10, 0}, std::pair{0, 18}, std::pair{INT32_MAX, INT32_MIN}}) {
        SCOPED_TRACE(::testing::PrintToString(std::make_pair(cx, cz)));
        // Both models are null and the bake is still complete, because no node asks for one. The
        // last pair would overflow if it were multiplied by a chunk size in 32 bits.
        const PropChunkBake off = bake_prop_chunk(cx, cz, nullptr, nullptr, {}, {});
        EXPECT_TRUE(off.complete);
        EXPECT_TRUE(off.buckets.empty());
    }
}

TEST(BakePropChunk, NodeCyclesInABrokenFileAreVisitedOnce) {
    const MixedChunk chunk = mixed_chunk();
    ASSERT_GE(chunk.cx, 0);
    GltfDocument doc = testing::small_tree();
    doc.nodes[1].children = {0}; // trunk -> crown -> trunk: no root at all
    GltfNode extra;              // a root whose child starts the cycle
    // The walk runs from the new root to the crown, on to the trunk and back to the crown, where
    // it has to stop. Without a record of visited nodes it would never end.
    extra.children = {1};
    doc.nodes.push_back(extra);
    const PropChunkBake bake = bake_prop_chunk(chunk.cx, chunk.cz, share(doc), share(testing::small_rock()),
                                               all_but(chunk, chunk.tree), {});
    std::size_t vertices = 0;
    for (const PropBucket& b : bake.buckets) {
        vertices += b.positions.size();
    }
    // Exactly one tree's worth: fewer vertices would mean that the cycle was dropped, more that a
    // node was baked twice.
    EXPECT_EQ(vertices, testing::SMALL_TREE_VERTICES);
}

// Index widths are the file's business: 16- and 32-bit index lists decode to the same merged
// indices, and a part without indices draws its vertices in order.
TEST(BakePropChunk, MergesSixteenAndThirtyTwoBitAndMissingIndicesFromAFile) {
    const MixedChunk chunk = mixed_chunk();
    ASSERT_GE(chunk.cx, 0);
    test::GltfBuilder b;
    const int material = b.material("wood", {1, 1, 1, 1});
    const std::vector<float> quad = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    // The -1 arguments leave optional data out; these meshes have no normals, and the third has no
    // indices either.
    const int short_mesh =
        b.mesh(b.floats(quad, TINYGLTF_TYPE_VEC3), -1, -1, -1, b.indices_u16({0, 1, 2, 0, 2, 3}), material);
    const int long_mesh =
        b.mesh(b.floats(quad, TINYGLTF_TYPE_VEC3), -1, -1, -1, b.indices_u32({3, 2, 1}), material);
    const int plain_mesh =
        b.mesh(b.floats({0, 0, 0, 0, 1, 0, 0, 0, 1}, TINYGLTF_TYPE_VEC3), -1, -1, -1, -1, material);
    const int root = b.node("root", {0, 0, 0});
    const int second = b.node("second", {0, 2, 0});
    const int third = b.node("third", {0, 4, 0}, {0, 0, 0, 1}, {1, 3, 1});
    b.attach_mesh(root, short_mesh);
    b.attach_mesh(second, long_mesh);
    b.attach_mesh(third, plain_mesh);
    b.child(root, second);
    b.child(second, third);
    b.scene("Scene", {root});
    test::TempDir dir("props");
    // Writing the model out and reading it back puts the real file decoding in the path, which the
    // documents built in memory skip.
    b.write(dir.path() / "tree.glb");
    const auto tree = testing::read_model(dir.path() / "tree.glb");
    ASSERT_NE(tree, nullptr);

    const PropChunkBake bake = bake_prop_chunk(chunk.cx, chunk.cz, tree, share(testing::small_rock()),
                                               all_but(chunk, chunk.tree), {});
    ASSERT_TRUE(bake.complete);
    ASSERT_EQ(bake.buckets.size(), 1u);
    const PropBucket& merged = bake.buckets[0];
    // The parts bring 4, 4 and 3 vertices, so their offsets are 0, 4 and 8. The second list 3 2 1
    // becomes 7 6 5, and the part without indices becomes 8 9 10.
    EXPECT_EQ(merged.indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 7, 6, 5, 8, 9, 10}));
    ASSERT_EQ(merged.positions.size(), 11u);
    // The root node has no offset of its own, so heights measured from the placement are the sums
    // of the node offsets.
    const glm::vec3 base = glm::vec3(prop_placement(chunk.tree.x, chunk.tree.z)[3]);
    EXPECT_NEAR(merged.positions[4].y - base.y, 2.0f, 1e-5f); // second node, raised by 2
    // Vertex 9 is the second vertex of the third part, at y = 1 in its own mesh. The scale applies
    // before the offsets: 1 x 3 + 4 + 2 = 9.
    EXPECT_NEAR(merged.positions[9].y - base.y, 9.0f, 1e-5f); // 2 + 4 + 1 stretched 3x
    EXPECT_EQ(merged.normals[9], glm::vec3(0, 1, 0));
}

} // namespace
} // namespace velmora::client
