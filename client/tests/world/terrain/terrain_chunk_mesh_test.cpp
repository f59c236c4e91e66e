/*
 * Checks the mesh built for one tile kind in one 64 by 64 chunk, against the generated map itself.
 * A chunk without tiles of the kind gives no mesh; otherwise each tile adds four vertices and six
 * indices, row by row. The tests cover which kinds yield a mesh, then positions, winding, normals
 * and texture coordinates, then the paved set, which turns tiles into path, and last chunk numbers
 * at the limits of 32 bits. Expected heights and kinds are read from the map, while chosen tiles
 * and totals are fixed, so changing the map can require new numbers here.
 */
#include "terrain_test_helpers.hpp"

#include "world/terrain/terrain_mesh.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <set>
#include <utility>

namespace velmora::client {
namespace {

using map::TileKind;
using test::chunk_of;
using test::indices_of;
using test::quad_of;

// The loops cast 0 to 11 to TileKind, so a kind with a higher value would go unchecked until this
// is raised.
constexpr std::size_t kKinds = 12;

std::optional<Mesh> chunk_mesh(std::int32_t cx, std::int32_t cz, TileKind kind, const TileSet& paved = {}) {
    return terrain_chunk_mesh(cx, cz, kind, paved);
}

TEST(TerrainChunkMesh, ChunksYieldMeshesOnlyForTheKindsTheyHold) {
    struct Case {
        std::int32_t cx, cz;
        std::set<TileKind> kinds;
    };
    const Case cases[] = {
        {1, 0, {TileKind::Water}},
        {2, 6, {TileKind::Grass}},
        {0, 0, {TileKind::Water, TileKind::Desert, TileKind::Beach, TileKind::Crypt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chunk " << c.cx << "," << c.cz);
        for (std::size_t k = 0; k < kKinds; ++k) {
            const auto kind = static_cast<TileKind>(k);
            // Checked in both directions: a listed kind must give a mesh, and any other kind must
            // give none rather than an empty one.
            EXPECT_EQ(chunk_mesh(c.cx, c.cz, kind).has_value(), c.kinds.contains(kind)) << "kind " << k;
        }
    }
}

TEST(TerrainChunkMesh, TheGeneratedMapGives143ChunkMeshes) {
    int meshes = 0;
    for (std::int32_t cz = 0; cz < TERRAIN_CHUNK_ROWS; ++cz)
        for (std::int32_t cx = 0; cx < TERRAIN_CHUNK_COLUMNS; ++cx)
            for (std::size_t k = 0; k < kKinds; ++k)
                meshes += chunk_mesh(cx, cz, static_cast<TileKind>(k)).has_value() ? 1 : 0;
    EXPECT_EQ(meshes, 143);
}

// Every tile of the kind, row by row, becomes four corner vertices at the map's heights and two
// triangles facing up; all four vertices share one unit normal.
TEST(TerrainChunkMesh, EachTileIsAFlatShadedQuadInRowOrder) {
    struct Case {
        std::int32_t cx, cz;
        TileKind kind;
    };
    const Case cases[] = {
        {0, 0, TileKind::Beach}, {2, 7, TileKind::Path}, {4, 8, TileKind::Water}, {2, 6, TileKind::Grass}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chunk " << c.cx << "," << c.cz << " kind " << int(c.kind));
        const auto mesh = chunk_mesh(c.cx, c.cz, c.kind);
        ASSERT_TRUE(mesh);
        // The message after the check is evaluated only on failure, so the optional is
        // dereferenced only when it holds a problem.
        EXPECT_FALSE(mesh->problem()) << *mesh->problem();
        const auto& idx = indices_of(*mesh);
        std::size_t b = 0;
        // The same walk as the mesh is expected to take, z outside and x inside; chunk (2, 7)
        // covers x 128 to 191 and z 448 to 511. b is the first vertex of the next expected tile.
        for (std::int32_t z = 64 * c.cz; z < 64 * c.cz + 64; ++z) {
            for (std::int32_t x = 64 * c.cx; x < 64 * c.cx + 64; ++x) {
                if (map::tile_kind(x, z) != c.kind) {
                    continue;
                }
                // Stops the test before it reads past the end of a mesh that has too few tiles.
                ASSERT_LT(b + 3, mesh->positions.size());
                const std::array<glm::vec3, 4> want{{{x, map::vertex_height(x, z), z},
                                                     {x + 1, map::vertex_height(x + 1, z), z},
                                                     {x + 1, map::vertex_height(x + 1, z + 1), z + 1},
                                                     {x, map::vertex_height(x, z + 1), z + 1}}};
                for (std::size_t i = 0; i < 4; ++i) {
                    ASSERT_EQ(mesh->positions[b + i], want[i]) << x << "," << z << " corner " << i;
                    ASSERT_EQ(mesh->normals[b + i], mesh->normals[b]);
                }
                ASSERT_NEAR(glm::length(mesh->normals[b]), 1.0f, 1e-6f);
                // Four vertices go with six indices: the second tile has b = 4, so its indices
                // start at 6 and read 4, 6, 5, 4, 7, 6.
                const auto first = b / 4 * 6;
                const auto u = static_cast<std::uint32_t>(b);
                ASSERT_EQ(std::vector<std::uint32_t>(idx.begin() + first, idx.begin() + first + 6),
                          (std::vector<std::uint32_t>{u, u + 2, u + 1, u, u + 3, u + 2}));
                b += 4;
            }
        }
        // b has now counted four vertices for each matching tile, so equality rules out surplus
        // vertices as well.
        EXPECT_EQ(mesh->positions.size(), b);
        EXPECT_EQ(mesh->uvs.size(), b);
        EXPECT_EQ(idx.size(), b / 4 * 6);
        for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
            const glm::vec3 a = mesh->positions[idx[t]], p = mesh->positions[idx[t + 1]],
                            q = mesh->positions[idx[t + 2]];
            // The sign of y gives the facing. For a flat tile at the origin the first triangle is
            // (0,0), (1,1), (1,0) in x and z, and the cross product's y is 1 * 1 - 1 * 0 = 1,
            // which is up.
            ASSERT_GT(glm::cross(p - a, q - a).y, 0.0f) << "triangle " << t / 3 << " faces down";
        }
    }
}

TEST(TerrainChunkMesh, NormalsAreUpOnFlatTilesAndLeanAwayFromSlopes) {
    // Flat inland grass, and tiles of the map whose height changes along only one axis; a
    // rise of d along +x leans the normal to (-d, 1, 0), along +z to (0, 1, -d).
    struct Found {
        std::int32_t x = -1, z = -1;
        glm::vec3 normal{};
    };
    // An x of -1 marks a slope not found yet.
    Found flat{100, 400, {0, 1, 0}}, along_x, along_z;
    // The search ends after the row in which both slopes are known; the checks inside keep the
    // first match of each.
    for (std::int32_t z = 0; z < map::kMapHeight && (along_x.x < 0 || along_z.x < 0); ++z) {
        for (std::int32_t x = 0; x < map::kMapWidth; ++x) {
            const float h00 = map::vertex_height(x, z), h10 = map::vertex_height(x + 1, z);
            const float h01 = map::vertex_height(x, z + 1), h11 = map::vertex_height(x + 1, z + 1);
            // Both edges along z are level and differ from each other, so the tile is a plane
            // rising only along x. A rise of 0.5 gives (-0.5, 1, 0), normalized to about (-0.447,
            // 0.894, 0).
            if (along_x.x < 0 && h00 == h01 && h10 == h11 && h10 != h00) {
                along_x = {x, z, glm::normalize(glm::vec3(h00 - h10, 1, 0))};
            }
            if (along_z.x < 0 && h00 == h10 && h01 == h11 && h01 != h00) {
                along_z = {x, z, glm::normalize(glm::vec3(0, 1, h00 - h01))};
            }
        }
    }
    ASSERT_GE(along_x.x, 0);
    ASSERT_GE(along_z.x, 0);
    for (const Found& f : {flat, along_x, along_z}) {
        SCOPED_TRACE(testing::Message() << "tile " << f.x << "," << f.z);
        // The mesh has to be built for the tile's own kind, or it would not contain the tile's
        // quad.
        const auto mesh = chunk_mesh(chunk_of(f.x), chunk_of(f.z), map::tile_kind(f.x, f.z));
        ASSERT_TRUE(mesh);
        const auto b = quad_of(*mesh, f.x, f.z);
        ASSERT_TRUE(b);
        EXPECT_NEAR(mesh->normals[*b].x, f.normal.x, 1e-6f);
        EXPECT_NEAR(mesh->normals[*b].y, f.normal.y, 1e-6f);
        EXPECT_NEAR(mesh->normals[*b].z, f.normal.z, 1e-6f);
    }
    const auto flat_mesh = chunk_mesh(chunk_of(100), chunk_of(400), TileKind::Grass);
    EXPECT_EQ(flat_mesh->normals[*quad_of(*flat_mesh, 100, 400)], glm::vec3(0, 1, 0)); // exactly
}

TEST(TerrainChunkMesh, EachTileTurnsItsTextureByXXorThreeZ) {
    struct Case {
        std::int32_t x, z;
        std::array<glm::vec2, 4> uvs; // corners (x,z), (x+1,z), (x+1,z+1), (x,z+1)
    };
    // The turns are x xor 3z in quarters: tile (0, 1) gives 0 xor 3 = 3 and tile (1, 1) gives 1
    // xor 3 = 2. Each turn starts the unturned corner list one entry later.
    const Case cases[] = {
        {0, 0, {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}}, // no turn
        {1, 0, {{{1, 0}, {1, 1}, {0, 1}, {0, 0}}}}, // one quarter turn
        {0, 1, {{{0, 1}, {0, 0}, {1, 0}, {1, 1}}}}, // three
        {1, 1, {{{1, 1}, {0, 1}, {0, 0}, {1, 0}}}}, // two
    };
    const auto mesh = chunk_mesh(0, 0, map::tile_kind(0, 0));
    ASSERT_TRUE(mesh);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tile " << c.x << "," << c.z);
        // All four tiles are looked up in one mesh, which works only while they share a kind.
        ASSERT_EQ(map::tile_kind(c.x, c.z), map::tile_kind(0, 0));
        const auto b = quad_of(*mesh, c.x, c.z);
        ASSERT_TRUE(b);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(mesh->uvs[*b + i], c.uvs[i]) << "corner " << i;
    }
}

// Planks run across a bridge, so the deck's texture axes follow the bridge's direction: the
// bridges between zone rows run along z, the road's end bridges along x (both are two tiles wide).
TEST(TerrainChunkMesh, BridgeDecksRepeatEveryThreeTilesAcrossTheBridge) {
    struct Case {
        std::int32_t x, z;
        bool along_z;
    };
    const Case cases[] = {{42, 475, true}, {43, 470, true}, {60, 496, false}, {71, 497, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tile " << c.x << "," << c.z);
        ASSERT_EQ(map::tile_kind(c.x, c.z), TileKind::Wood);
        const auto mesh = chunk_mesh(chunk_of(c.x), chunk_of(c.z), TileKind::Wood);
        ASSERT_TRUE(mesh);
        const auto b = quad_of(*mesh, c.x, c.z);
        ASSERT_TRUE(b);
        for (std::size_t i = 0; i < 4; ++i) {
            const glm::vec3 v = mesh->positions[*b + i];
            // The coordinates come from world positions and are not wrapped, so planks continue
            // from tile to tile. The first corner of (42, 475) gets (475 / 3, 42 / 3), about
            // (158.33, 14).
            const glm::vec2 want = c.along_z ? glm::vec2(v.z / 3, v.x / 3) : glm::vec2(v.x / 3, v.z / 3);
            EXPECT_FLOAT_EQ(mesh->uvs[*b + i].x, want.x) << "corner " << i;
            EXPECT_FLOAT_EQ(mesh->uvs[*b + i].y, want.y) << "corner " << i;
        }
    }
}

TEST(TerrainChunkMesh, PavedTilesAreDrawnOnlyAsPath) {
    // Inland grass and a bridge deck, each in a chunk whose map holds no path tile.
    struct Case {
        std::int32_t x, z;
    };
    for (const Case c : {Case{100, 400}, Case{42, 475}}) {
        SCOPED_TRACE(testing::Message() << "tile " << c.x << "," << c.z);
        const std::int32_t cx = chunk_of(c.x), cz = chunk_of(c.z);
        const TileKind own = map::tile_kind(c.x, c.z);
        // With no path of its own, the chunk's path mesh below can only come from the paved set.
        ASSERT_FALSE(chunk_mesh(cx, cz, TileKind::Path));
        const TileSet paved{{c.x, c.z}, {c.x + 1, c.z}, {-5, -5}};
        const auto path = chunk_mesh(cx, cz, TileKind::Path, paved);
        ASSERT_TRUE(path);
        EXPECT_EQ(path->positions.size(), 8u); // two paved tiles of this chunk; off-map ones are not drawn
        EXPECT_TRUE(quad_of(*path, c.x, c.z));
        for (std::size_t i = 0; i < 4; ++i) { // the turned path texture, not planks
            const glm::vec2 uv = path->uvs[*quad_of(*path, c.x, c.z) + i];
            // A deck tile would have coordinates such as 158.33 here, so plain zeros and ones show
            // that the path texture replaced the planks.
            EXPECT_TRUE((uv.x == 0 || uv.x == 1) && (uv.y == 0 || uv.y == 1)) << uv.x << "," << uv.y;
        }

        const auto before = chunk_mesh(cx, cz, own);
        const auto after = chunk_mesh(cx, cz, own, paved);
        ASSERT_TRUE(before && after);
        EXPECT_TRUE(quad_of(*before, c.x, c.z));
        EXPECT_FALSE(quad_of(*after, c.x, c.z));
        // One tile is four vertices, so losing more than four means that both paved tiles left the
        // mesh of their own kind.
        EXPECT_LT(after->positions.size(), before->positions.size() - 4);
    }
}

} // namespace
} // namespace velmora::client

namespace velmora::client {
namespace {

// Chunks far off the map hold only open water; their tile numbers do not fit 32 bits.
TEST(TerrainChunkMesh, ChunksAtTheEndsOfTheNumberRangeHoldOnlyWater) {
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    // Chunk hi starts at tile 137438953408. Cut to 32 bits, the first tile of chunk lo would
    // become 0 and land on the map, whose corner chunk is not all water. Chunk (-1, 0) is the
    // ordinary case just beside the map.
    for (const auto& [cx, cz] : {std::pair{hi, hi}, std::pair{lo, lo}, std::pair{hi, lo}, std::pair{-1, 0}}) {
        SCOPED_TRACE(testing::Message() << "chunk " << cx << "," << cz);
        const auto water = terrain_chunk_mesh(cx, cz, TileKind::Water, TileSet{{lo, lo}, {hi, hi}});
        ASSERT_TRUE(water);
        // A full chunk of water: the paved tiles lo and hi lie in other chunks, so they take no
        // quad away here.
        EXPECT_EQ(water->positions.size(), 4u * 64 * 64);
        EXPECT_EQ(water->positions[0].y, map::kOffMapHeight);
        EXPECT_FALSE(terrain_chunk_mesh(cx, cz, TileKind::Grass, {}));
        EXPECT_FALSE(terrain_chunk_mesh(cx, cz, TileKind::Path, TileSet{{lo, lo}, {hi, hi}}));
    }
    // The chunk that starts at the lowest 32-bit tile draws a paved tile there.
    const auto paved = terrain_chunk_mesh(lo / 64, lo / 64, TileKind::Path, TileSet{{lo, lo}});
    // -2147483648 / 64 is exactly -33554432, so tile lo is the first of this chunk and gives the
    // single quad.
    ASSERT_TRUE(paved);
    EXPECT_EQ(paved->positions.size(), 4u);
}

} // namespace
} // namespace velmora::client
