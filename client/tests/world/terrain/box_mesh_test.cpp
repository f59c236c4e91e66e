/*
 * Checks the geometry of terrain boxes, the texture coordinates of their faces and the flat
 * underlay around the map. The box tests compare a single box corner by corner with a written-out
 * table, then append boxes to meshes that already hold something, where the new indices must start
 * after the old vertices. Texture coordinates are world positions divided by three, which the box
 * table and the test of the face function both rely on. The underlay is checked as a whole, by
 * sample points and by total area, so its division into pieces may change freely.
 */
#include "terrain_test_helpers.hpp"

#include "world/terrain/box_face_uvs.hpp"
#include "world/terrain/terrain_mesh.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora::client {
namespace {

using test::indices_of;

void expect_vec(glm::vec3 got, glm::vec3 want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
}

void expect_vec(glm::vec2 got, glm::vec2 want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
}

TEST(PushBox, SixOutwardFacesWithCornersNormalsAndUvsInOrder) {
    // x 1..4, y 2..6, z 3..11: every extent different, so a swapped axis shows.
    Mesh mesh;
    push_box(mesh, {1, 2, 3}, {4, 6, 11});
    struct Face {
        glm::vec3 normal;
        std::array<glm::vec3, 4> corners;
        std::array<glm::vec2, 4> uvs;
    };
    // Each constant is a coordinate of the box divided by three, so t4 is 4 / 3 = 1.3333334 and
    // t11 is 11 / 3 = 3.6666667.
    constexpr float t1 = 0.33333334f, t2 = 0.6666667f, t3 = 1.0f, t4 = 1.3333334f, t6 = 2.0f,
                    t11 = 3.6666667f;
    // Faces come in the order +y, -y, +z, -z, +x, -x. The first two take u from x and v from z,
    // the next two u from x and v from y, and the last two u from z and v from y.
    const Face faces[] = {
        {{0, 1, 0},
         {{{1, 6, 11}, {4, 6, 11}, {4, 6, 3}, {1, 6, 3}}},
         {{{t1, t11}, {t4, t11}, {t4, t3}, {t1, t3}}}},
        {{0, -1, 0},
         {{{1, 2, 3}, {4, 2, 3}, {4, 2, 11}, {1, 2, 11}}},
         {{{t1, t3}, {t4, t3}, {t4, t11}, {t1, t11}}}},
        {{0, 0, 1},
         {{{1, 2, 11}, {4, 2, 11}, {4, 6, 11}, {1, 6, 11}}},
         {{{t1, t2}, {t4, t2}, {t4, t6}, {t1, t6}}}},
        {{0, 0, -1},
         {{{4, 2, 3}, {1, 2, 3}, {1, 6, 3}, {4, 6, 3}}},
         {{{t4, t2}, {t1, t2}, {t1, t6}, {t4, t6}}}},
        {{1, 0, 0},
         {{{4, 2, 11}, {4, 2, 3}, {4, 6, 3}, {4, 6, 11}}},
         {{{t11, t2}, {t3, t2}, {t3, t6}, {t11, t6}}}},
        {{-1, 0, 0},
         {{{1, 2, 3}, {1, 2, 11}, {1, 6, 11}, {1, 6, 3}}},
         {{{t3, t2}, {t11, t2}, {t11, t6}, {t3, t6}}}},
    };
    ASSERT_EQ(mesh.positions.size(), 24u);
    ASSERT_EQ(mesh.normals.size(), 24u);
    ASSERT_EQ(mesh.uvs.size(), 24u);
    const auto& idx = indices_of(mesh);
    ASSERT_EQ(idx.size(), 36u);
    // The middle of the box: (1 + 4) / 2, (2 + 6) / 2 and (3 + 11) / 2.
    const glm::vec3 centre(2.5f, 4.0f, 7.0f);
    for (std::uint32_t f = 0; f < 6; ++f) {
        SCOPED_TRACE(testing::Message() << "face " << f);
        const std::uint32_t c = 4 * f;
        for (std::uint32_t i = 0; i < 4; ++i) {
            expect_vec(mesh.positions[c + i], faces[f].corners[i]);
            EXPECT_EQ(mesh.normals[c + i], faces[f].normal);
            expect_vec(mesh.uvs[c + i], faces[f].uvs[i]);
        }
        // Both triangles share the diagonal from the first corner to the third. For face 1 the
        // indices are 4, 5, 6 and 4, 6, 7.
        EXPECT_EQ(std::vector<std::uint32_t>(idx.begin() + 6 * f, idx.begin() + 6 * f + 6),
                  (std::vector<std::uint32_t>{c, c + 1, c + 2, c, c + 2, c + 3}));
        // This derives the outward side from the positions alone, so a mistake made alike in the
        // table's normals and in the mesh would still show.
        for (std::uint32_t t = 6 * f; t < 6 * f + 6; t += 3) {
            const glm::vec3 a = mesh.positions[idx[t]];
            const glm::vec3 facing =
                glm::cross(mesh.positions[idx[t + 1]] - a, mesh.positions[idx[t + 2]] - a);
            EXPECT_GT(glm::dot(facing, faces[f].normal), 0.0f) << "wound inward";
            EXPECT_GT(glm::dot(a - centre, faces[f].normal), 0.0f) << "normal points inward";
        }
    }
}

TEST(PushBox, AppendsAfterWhatTheMeshHolds) {
    struct Case {
        const char* name;
        Mesh mesh;
        std::size_t first_vertex;
    };
    Mesh narrow = Mesh::cuboid({1, 1, 1}); // 24 vertices, 16-bit indices
    Mesh unindexed;
    unindexed.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    unindexed.normals.assign(3, {0, 0, 1});
    unindexed.uvs.assign(3, {0, 0});
    Mesh boxed;
    push_box(boxed, {0, 0, 0}, {1, 1, 1});
    Case cases[] = {{"16-bit indices", narrow, 24}, {"no indices", unindexed, 3}, {"a box", boxed, 24}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A mesh without indices draws its vertices in order, so its 3 vertices count as 3 indices
        // once a list exists, and the total becomes 39. The mesh that holds a box goes from 36 to
        // 72.
        const std::size_t old_indices = c.mesh.index_count() == 0 ? c.first_vertex : c.mesh.index_count();
        push_box(c.mesh, {5, 5, 5}, {6, 7, 8});
        EXPECT_FALSE(c.mesh.problem()) << *c.mesh.problem();
        const auto& idx = indices_of(c.mesh);
        ASSERT_EQ(idx.size(), old_indices + 36);
        EXPECT_EQ(idx[old_indices], c.first_vertex);
        // The last face starts at vertex 20 of the new box and its last index is that plus 3,
        // hence 23 after the first new vertex.
        EXPECT_EQ(idx.back(), c.first_vertex + 23);
        EXPECT_EQ(c.mesh.positions[c.first_vertex], glm::vec3(5, 7, 8)); // the top face's first corner
    }
}

TEST(BoxFaceUvs, TakesTheTwoChosenAxesOfEachCornerInThirds) {
    struct Case {
        std::array<glm::vec3, 4> corners;
        Axis u, v;
        std::array<glm::vec2, 4> want;
    };
    // In the second case x is the same at all corners and must not be used: u is 6 / 3 = 2 and -3
    // / 3 = -1, v is 1.5 / 3 = 0.5 and 12 / 3 = 4.
    const Case cases[] = {
        {{{{0, 0, 0}, {3, 0, 0}, {3, 0, 3}, {0, 0, 3}}},
         Axis::X,
         Axis::Z,
         {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
        {{{{9, 1.5f, 6}, {9, 1.5f, -3}, {9, 12, -3}, {9, 12, 6}}},
         Axis::Z,
         Axis::Y,
         {{{2, 0.5f}, {-1, 0.5f}, {-1, 4}, {2, 4}}}},
        {{{{-6, 3, 30}, {6, 3, 30}, {6, 0, 30}, {-6, 0, 30}}},
         Axis::X,
         Axis::Y,
         {{{-2, 1}, {2, 1}, {2, 0}, {-2, 0}}}},
    };
    for (const Case& c : cases) {
        // The entry already present shows that the four new coordinates are appended and that
        // nothing before them is overwritten.
        std::vector<glm::vec2> uvs{{7, 7}};
        box_face_uvs(uvs, c.corners, c.u, c.v);
        ASSERT_EQ(uvs.size(), 5u);
        EXPECT_EQ(uvs[0], glm::vec2(7, 7));
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "corner " << i);
            EXPECT_NEAR(uvs[i + 1].x, c.want[i].x, 1e-6f);
            EXPECT_NEAR(uvs[i + 1].y, c.want[i].y, 1e-6f);
        }
    }
}

TEST(UnderlayMesh, UpwardQuadsJustBelowTheDeepestSeaBedRingTheMap) {
    const std::vector<Mesh> pieces = underlay_meshes();
    ASSERT_FALSE(pieces.empty());
    // Each piece is one upward quad at -0.85, no longer than a piece may be.
    float area = 0.0f;
    for (const Mesh& mesh : pieces) {
        ASSERT_EQ(mesh.positions.size(), 4u);
        const auto& p = mesh.positions;
        for (const glm::vec3& v : p) {
            EXPECT_EQ(v.y, -0.85f);
        }
        EXPECT_EQ(mesh.normals, std::vector<glm::vec3>(4, {0, 1, 0}));
        EXPECT_EQ(mesh.uvs, std::vector<glm::vec2>(4, {0, 0}));
        EXPECT_EQ(indices_of(mesh), (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
        // These two products follow the index order 0, 2, 1 and 0, 3, 2, so a positive y means
        // that both triangles face up.
        EXPECT_GT(glm::cross(p[2] - p[0], p[1] - p[0]).y, 0.0f);
        EXPECT_GT(glm::cross(p[3] - p[0], p[2] - p[0]).y, 0.0f);
        // Corner 0 has the lowest x and z and corner 2 the highest. The size and the point test
        // below both depend on that.
        const glm::vec3 size = p[2] - p[0];
        EXPECT_LE(std::max(size.x, size.z), UNDERLAY_PIECE);
        area += size.x * size.z;
    }
    // Points of the margin, by the map's edge and at the sea's corners, lie on exactly one piece;
    // points well inside the map, where the ground closes the view, on none.
    const auto pieces_under = [&](float x, float z) {
        // Borders count as inside, so a point on the seam between two pieces would be counted
        // twice. Sample points have to stay off the seams.
        return std::count_if(pieces.begin(), pieces.end(), [&](const Mesh& m) {
            return x >= m.positions[0].x && x <= m.positions[2].x && z >= m.positions[0].z &&
                   z <= m.positions[2].z;
        });
    };
    struct Case {
        float x, z;
        long pieces;
    };
    // (0.5, 0.5) is half a unit inside the map and still covered, because the ring reaches one
    // unit under the edge. (2.5, 300.3) is already past that strip.
    const Case cases[] = {{-11.5f, -11.5f, 1}, {331.5f, 587.5f, 1}, {-0.5f, 300.3f, 1}, {320.5f, 17.7f, 1},
                          {160.3f, -0.5f, 1},  {100.7f, 576.5f, 1}, {0.5f, 0.5f, 1},    {160.3f, 288.1f, 0},
                          {2.5f, 300.3f, 0},   {317.5f, 500.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
        EXPECT_EQ(pieces_under(c.x, c.z), c.pieces);
    }
    // The ring, one unit under the map's edge included, and nothing else.
    const float ring = 344.0f * 600.0f - 318.0f * 574.0f;
    EXPECT_FLOAT_EQ(area, ring);
}

} // namespace
} // namespace velmora::client
