// The HUD's arithmetic at its edges: gathers of no length, percentages between whole numbers, and
// experience at levels whose requirement does not fit in 32 bits.
#include "map/map_queries.hpp"
#include "ui/hud/hud_maths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace velmora::client {
namespace {

TEST(GatherFraction, StaysWithinZeroAndOneWhateverTheServerSends) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    struct Case {
        double elapsed;
        float duration;
        float expected;
    };
    const Case cases[] = {
        {2.5, 10.0f, 0.25f}, // running
        {12.0, 10.0f, 1.0f}, // past its end: full
        {-3.0, 10.0f, 0.0f}, // started in the future
        {0.0, 0.0f, 1.0f},   // no length: complete at once
        {5.0, 0.0f, 1.0f},   //
        {5.0, -4.0f, 1.0f},  // a negative length is no length
        {5.0, nan, 1.0f},    // nor is one that is not a number
        {5.0, inf, 0.0f},    // never done
        {std::nan(""), 10.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.elapsed << " s of " << c.duration << " s");
        EXPECT_FLOAT_EQ(gather_fraction(c.elapsed, c.duration), c.expected);
    }
}

TEST(GatherLabel, NamesTheWorkAndRoundsToAWholePercent) {
    struct Case {
        const char* word;
        float fraction;
        const char* expected;
    };
    const Case cases[] = {
        {"Chopping", 0.416f, "Chopping\u2026 42%"},  {"Mining", 0.414f, "Mining\u2026 41%"},
        {"Gathering", 1.0f, "Gathering\u2026 100%"}, {"Chopping", 0.0f, "Chopping\u2026 0%"},
        {"Mining", 0.125f, "Mining\u2026 13%"}, // halves go up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(gather_label(c.word, c.fraction), c.expected);
    }
}

// The first tile of the map holding `kind`.
std::optional<std::pair<int, int>> first_tile_with(map::NodeKind kind) {
    for (int x = 0; x < 320; ++x) {
        for (int z = 0; z < 576; ++z) {
            if (map::tile_node(x, z) == kind) {
                return std::pair{x, z};
            }
        }
    }
    return std::nullopt;
}

TEST(GatherWord, FollowsTheResourceOnTheTile) {
    const auto tree = first_tile_with(map::NodeKind::Tree);
    const auto boulder = first_tile_with(map::NodeKind::Boulder);
    ASSERT_TRUE(tree && boulder);
    EXPECT_EQ(gather_word(map::tile_node(tree->first, tree->second)), "Chopping");
    EXPECT_EQ(gather_word(map::tile_node(boulder->first, boulder->second)), "Mining");
    EXPECT_EQ(gather_word(map::tile_node(-1, 7)), "Gathering") << "off the map there is no resource";
}

TEST(Experience, NeedsLevelTimesNextLevelTimesFiftyIn64Bits) {
    struct Case {
        std::uint32_t level;
        std::uint64_t needed;
    };
    const Case cases[] = {
        {0, 0},
        {1, 100},
        {2, 300},
        {6'554, 2'148'073'500ull},                    // the first level past a signed 32-bit need
        {65'535, 214'745'088'000ull},                 // far past 32 bits
        {600'000'000, 18'000'000'030'000'000'000ull}, // near the top of 64 bits
        {std::numeric_limits<std::uint32_t>::max(), std::numeric_limits<std::uint64_t>::max()}, // saturated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(experience_to_next_level(c.level), c.needed);
    }
}

TEST(Experience, TheBarStaysBetweenEmptyAndFull) {
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::uint32_t top = std::numeric_limits<std::uint32_t>::max();
    struct Case {
        std::uint32_t level;
        std::int32_t xp;
        float percent;
    };
    const Case cases[] = {
        {0, 0, 100.0f},    // no level needs nothing: full
        {0, -5, 100.0f},   //
        {1, 50, 50.0f},    // half of 100
        {2, 150, 50.0f},   // half of 300
        {2, -40, 0.0f},    // below zero is empty
        {1, most, 100.0f}, // past the need is full
        {65'535, most, 100.0f * static_cast<float>(most) / 214'745'088'000.0f},
        {top, most, 0.0f}, // a need beyond 64 bits leaves the bar all but empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", xp " << c.xp);
        const float percent = experience_percent(c.level, c.xp);
        EXPECT_GE(percent, 0.0f);
        EXPECT_LE(percent, 100.0f);
        EXPECT_NEAR(percent, c.percent, 1e-4f);
    }
}

} // namespace
} // namespace velmora::client
