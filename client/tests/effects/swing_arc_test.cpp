// The one arc mesh that every swing shares.
#include "effects/swing_arc.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace velmora::client {
namespace {

// From -60 to +60 degrees in steps of 5 is 120 / 5 + 1 = 25 steps, and two vertices a step make
// the 50 expected in each array.
TEST(SwingArc, HasAnInnerAndAnOuterVertexPerFiveDegreesFromMinusToPlusSixty) {
    const Mesh arc = swing_arc_mesh();
    EXPECT_FALSE(arc.problem()) << *arc.problem();
    // The size checks are ASSERTs because the loop below indexes up to 2 * 24 + 1 = 49.
    ASSERT_EQ(arc.positions.size(), 50u);
    ASSERT_EQ(arc.normals.size(), 50u);
    ASSERT_EQ(arc.colors.size(), 50u);
    for (std::size_t step = 0; step < 25; ++step) {
        SCOPED_TRACE(step);
        // Step 0 is -60 degrees, step 12 is 0 and points along +x, step 24 is +60.
        const float a = glm::radians(-60.0f + 5.0f * static_cast<float>(step));
        // Even indices hold the inner rim at radius 0.7, odd ones the outer rim at 1.6.
        const glm::vec3 inner = arc.positions[2 * step];
        const glm::vec3 outer = arc.positions[2 * step + 1];
        EXPECT_NEAR(inner.x, 0.7f * std::cos(a), 1e-5f);
        EXPECT_NEAR(inner.z, 0.7f * std::sin(a), 1e-5f);
        EXPECT_NEAR(outer.x, 1.6f * std::cos(a), 1e-5f);
        EXPECT_NEAR(outer.z, 1.6f * std::sin(a), 1e-5f);
        EXPECT_EQ(inner.y, 0.0f);
        EXPECT_EQ(outer.y, 0.0f);
        EXPECT_EQ(arc.normals[2 * step], glm::vec3(0, 1, 0));
        EXPECT_EQ(arc.colors[2 * step + 1], glm::vec4(1.0f));
    }
}

TEST(SwingArc, JoinsNeighbouringStepsWithTwoTrianglesEachIn32BitIndices) {
    const Mesh arc = swing_arc_mesh();
    const auto* indices = std::get_if<std::vector<std::uint32_t>>(&arc.indices);
    ASSERT_NE(indices, nullptr);
    // 25 steps leave 24 gaps, each filled by two triangles of three indices: 24 * 6 = 144.
    ASSERT_EQ(indices->size(), 144u);
    // The first gap, one in between and the last; for gap 23, c is 46 and the indices end at
    // vertex 49.
    for (std::uint32_t segment : {0u, 7u, 23u}) {
        SCOPED_TRACE(segment);
        const std::uint32_t c = 2 * segment;
        // The two triangles share the edge from c + 1 to c + 2 and wind the same way round.
        const std::vector<std::uint32_t> want{c, c + 1, c + 2, c + 1, c + 3, c + 2};
        const std::vector<std::uint32_t> got(indices->begin() + 6 * segment,
                                             indices->begin() + 6 * segment + 6);
        EXPECT_EQ(got, want);
    }
}

} // namespace
} // namespace velmora::client
