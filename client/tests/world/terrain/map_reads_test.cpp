#include "map/map_queries.hpp"
#include "world/terrain/map_reads.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace velmora::client {
namespace {

// The mesh builders' fast reads give the map queries' answers, on the map, at its edges and
// beyond, and stay defined far beyond the 32-bit range.
TEST(MapReads, AgreeWithTheMapQueriesEverywhere) {
    const MapReads reads;
    for (std::int32_t z = -3; z <= map::kMapHeight + 3; ++z) {
        for (std::int32_t x = -3; x <= map::kMapWidth + 3; ++x) {
            ASSERT_EQ(reads.kind(x, z), map::tile_kind(x, z)) << x << "," << z;
            ASSERT_EQ(reads.height(x, z), map::vertex_height(x, z)) << x << "," << z;
        }
    }
    constexpr std::int64_t huge = std::numeric_limits<std::int64_t>::max();
    for (const std::int64_t v : {huge, -huge - 1, std::int64_t{1} << 40, -(std::int64_t{1} << 40)}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(reads.kind(v, 10), map::TileKind::Water);
        EXPECT_EQ(reads.kind(10, v), map::TileKind::Water);
        EXPECT_EQ(reads.height(v, 10), map::kOffMapHeight);
        EXPECT_EQ(reads.height(10, v), map::kOffMapHeight);
    }
}

} // namespace
} // namespace velmora::client
