// What the plates and the frame counter say: target ids as the server writes them, bar fills at their
// edges, the buff countdown, the target plate of every kind and the counter's averages.
#include "map/map_queries.hpp"
#include "ui/hud/hud_maths.hpp"
#include "ui/hud/plates/fps_counter.hpp"
#include "ui/hud/plates/plate_texts.hpp"
#include "world/decimal_id.hpp"

#include "record_builders.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace velmora::client {
namespace {

// The whole text must be a number: one leading plus and leading zeros are accepted, while spaces,
// a minus or trailing characters are not. A value past 4294967295 is refused instead of wrapping
// to 0, and a failure is nullopt, so it cannot be confused with the valid id 0.
TEST(TargetIds, NumbersTakeAnOptionalPlusAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> number;
    };
    const Case cases[] = {
        {"12", 12u},
        {"+12", 12u},
        {"0", 0u},
        {"007", 7u},
        {"4294967295", 4294967295u},
        {"12a", std::nullopt},
        {"-12", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"++12", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"4294967296", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const Case& c : cases) {
        // The quotes make the empty text and the cases with leading or trailing spaces readable in
        // a failure message.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(parse_decimal_u32(c.text), c.number);
    }
}

// Each half is a signed 32-bit number with an optional sign, and both must be present and in
// range. Negative tiles parse here even though they lie off the map; rejecting them is left to the
// target lookup, tested with "5,-3" further down.
TEST(TargetIds, TileIdsAreTwoSignedNumbersSplitAtTheFirstComma) {
    struct Case {
        const char* text;
        std::optional<SignedTile> tile;
    };
    // The lowest value is written as -2147483647 - 1 because 2147483648 does not fit an int before
    // the minus is applied.
    const Case cases[] = {
        {"5,-3", SignedTile{5, -3}},
        {"+5,+3", SignedTile{5, 3}},
        {"-2147483648,2147483647", SignedTile{-2147483647 - 1, 2147483647}},
        {"140,481", SignedTile{140, 481}},
        {"5;3", std::nullopt},
        {"5", std::nullopt},
        {"5,", std::nullopt},
        {",3", std::nullopt},
        {"5,3,1", std::nullopt}, // the rest after the first comma is one number
        {"-,3", std::nullopt},
        {"--5,3", std::nullopt},
        {"2147483648,0", std::nullopt},
        {"0,-2147483649", std::nullopt},
        {"5 ,3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(parse_signed_tile(c.text), c.tile);
    }
}

// The percentage is current / maximum * 100, held between 0 and 100: 30 of 40 gives 75. A maximum
// of zero or less gives an empty bar, so there is no division by zero. The cases at the ends of
// the 32-bit range would expose integer arithmetic that overflows, for instance by multiplying by
// 100 first.
TEST(PlateBars, FillTheShareOfTheMaximumBetweenEmptyAndFull) {
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::int32_t current;
        std::int32_t maximum;
        float percent;
    };
    const Case cases[] = {
        {30, 40, 75.0f},   {40, 40, 100.0f},    {1, 3, 100.0f / 3.0f},
        {5, 0, 0.0f},     // no maximum: empty
        {5, -7, 0.0f},    //
        {90, 40, 100.0f}, // above the maximum: full
        {-5, 40, 0.0f},   // below zero: empty
        {most, 1, 100.0f}, {least, most, 0.0f}, {most - 1, most, 100.0f * (most - 1.0f) / most},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.current << " of " << c.maximum);
        EXPECT_NEAR(bar_percent(c.current, c.maximum), c.percent, 1e-4f);
    }
}

// Rounding up keeps "1s" on show until the time has really run out: 0.2 gives "1s" and 1.01 gives
// "2s". Zero, negative and NaN inputs give an empty text, and values too large for a 32-bit
// integer stop at its maximum.
TEST(BuffCountdown, RoundsTheSecondsLeftUpAndIsEmptyAtTheEnd) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double remaining;
        const char* text;
    };
    const Case cases[] = {
        {0.2, "1s"},          {1.0, "1s"},        {1.01, "2s"},          {59.5, "60s"}, {0.0, ""},
        {-3.0, ""},           {std::nan(""), ""}, {1e12, "2147483647s"}, // saturated, not wrapped
        {inf, "2147483647s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        EXPECT_EQ(buff_countdown(c.remaining), c.text);
    }
    // A missing end time counts as no time left, which buff_countdown turns into an empty text.
    EXPECT_DOUBLE_EQ(buff_remaining(std::nullopt, 1'700'000'000.0), 0.0) << "no buff";
    // Times of this size need double: neighbouring floats near 1.7 billion are 128 apart, so the
    // 10.5 seconds would be lost.
    EXPECT_DOUBLE_EQ(buff_remaining(1'700'000'010.5, 1'700'000'000.0), 10.5);
}

// The first map tile holding `kind`.
std::pair<int, int> first_tile_with(map::NodeKind kind) {
    // Searches x first, then z, and returns the first match. Looking the tile up keeps the tests
    // free of fixed coordinates. If the kind is nowhere on the map the test is marked failed and
    // carries on with tile 0,0.
    for (int x = 0; x < map::kMapWidth; ++x) {
        for (int z = 0; z < map::kMapHeight; ++z) {
            if (map::tile_node(x, z) == kind) {
                return {x, z};
            }
        }
    }
    ADD_FAILURE() << "no such tile";
    return {0, 0};
}

// Writes the form that parse_signed_tile reads, with no space after the comma: {140, 481} becomes
// "140,481".
std::string tile_id(std::pair<int, int> tile) {
    return std::to_string(tile.first) + "," + std::to_string(tile.second);
}

// Holds one entry per kind, under the key a target id must resolve to. The mob is 12 and the
// corpse 31, so looking up one kind's number as the other must find nothing. The health values
// differ between Bran and the wolf, so a mixed-up lookup shows.
proto::WorldSnapshot snapshot_with_one_of_each() {
    proto::WorldSnapshot s;
    proto::CharacterSnapshot bran;
    bran.name = "Bran";
    bran.level = 12;
    bran.hp = 45;
    bran.max_hp = 60;
    (void)s.characters.insert_or_assign("bran:bran", bran);
    proto::MobSnapshot wolf;
    wolf.id = 12;
    wolf.name = "Grey Wolf";
    wolf.hp = 7;
    wolf.max_hp = 28;
    (void)s.mobs.insert_or_assign(12u, wolf);
    proto::NpcSnapshot smith;
    smith.id = "vendor_plate";
    smith.name = "Halvard";
    (void)s.npcs.insert_or_assign("vendor_plate", smith);
    proto::CorpseSnapshot corpse;
    corpse.id = 31;
    corpse.name = "Skeleton";
    (void)s.corpses.insert_or_assign(31u, corpse);
    return s;
}

// A character's title gets its level in brackets, and characters and mobs show their real health.
// NPCs, corpses and nodes have none to show and use 1 of 1, a full bar. The last field is true for
// characters, mobs and NPCs and false for corpses and nodes. Unknown, malformed or off-map ids
// give no plate at all.
TEST(TargetPlateView, ResolvesEveryKindOfTargetOrNone) {
    using proto::TargetType;
    const proto::WorldSnapshot s = snapshot_with_one_of_each();
    const std::string tree = tile_id(first_tile_with(map::NodeKind::Tree));
    const std::string boulder = tile_id(first_tile_with(map::NodeKind::Boulder));
    const std::string bare = tile_id(first_tile_with(map::NodeKind::None));
    struct Case {
        TargetType type;
        std::string id;
        std::optional<TargetPlateView> view;
    };
    const Case cases[] = {
        {TargetType::Character, "bran:bran", TargetPlateView{"Bran [12]", 45, 60, true}},
        {TargetType::Character, "Bran:Bran", std::nullopt}, // keys are compared byte for byte
        {TargetType::Mob, "12", TargetPlateView{"Grey Wolf", 7, 28, true}},
        {TargetType::Mob, "+12", TargetPlateView{"Grey Wolf", 7, 28, true}},
        {TargetType::Mob, "12a", std::nullopt},
        {TargetType::Mob, "-12", std::nullopt},
        {TargetType::Mob, "", std::nullopt},
        {TargetType::Mob, "13", std::nullopt}, // not in the snapshot
        {TargetType::Npc, "vendor_plate", TargetPlateView{"Halvard", 1, 1, true}},
        {TargetType::Corpse, "31", TargetPlateView{"Skeleton", 1, 1, false}},
        {TargetType::Corpse, "12", std::nullopt}, // a mob's number is no corpse
        {TargetType::Node, tree, TargetPlateView{"Tree", 1, 1, false}},
        {TargetType::Node, boulder, TargetPlateView{"Boulder", 1, 1, false}},
        {TargetType::Node, bare, std::nullopt},   // no resource there
        {TargetType::Node, "5,-3", std::nullopt}, // off the map
        {TargetType::Node, "5;3", std::nullopt},
        {TargetType::None, "12", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.type) << " \"" << c.id << "\"");
        EXPECT_EQ(resolve_target_plate(s, c.type, c.id), c.view);
    }
}

// The cut applies to the name before the level is added, so " [12]" stays whole however long the
// name is.
TEST(TargetPlateView, NamesOfAnyLengthAreCutAtACharacterBoundary) {
    using proto::TargetType;
    proto::WorldSnapshot s = snapshot_with_one_of_each();
    // These lookups are dereferenced unchecked and rely on the keys that snapshot_with_one_of_each
    // inserts.
    s.characters.find("bran:bran")->second.name = testing::overlong_name();
    s.mobs.find(12u)->second.name = testing::overlong_name();
    s.npcs.find("vendor_plate")->second.name = testing::overlong_name();
    s.corpses.find(31u)->second.name = testing::overlong_name();
    const std::string shown = testing::overlong_name_shown();
    struct Case {
        TargetType type;
        const char* id;
        TargetPlateView view;
    };
    const Case cases[] = {
        {TargetType::Character, "bran:bran", TargetPlateView{shown + " [12]", 45, 60, true}},
        {TargetType::Mob, "12", TargetPlateView{shown, 7, 28, true}},
        {TargetType::Npc, "vendor_plate", TargetPlateView{shown, 1, 1, true}},
        {TargetType::Corpse, "31", TargetPlateView{shown, 1, 1, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(resolve_target_plate(s, c.type, c.id), c.view);
    }
    // The largest unsigned level must print in full and not turn negative.
    EXPECT_EQ(name_with_level(testing::overlong_name(), 4294967295u), shown + " [4294967295]")
        << "the player plate's line";
}

// Each step is taken before its text is checked, so the list starts with the mode after the
// default one. At 60 frames a second the frame time is 1000 / 60, shown as 16.67 ms; the third
// step hides the counter and is back at mode 0.
TEST(FpsCounter, F1CyclesThroughThreeModes) {
    FpsMode mode;
    const char* texts[] = {"60 fps", "60 fps | 16.67 ms", ""};
    for (const char* expected : texts) {
        mode = next_fps_mode(mode);
        SCOPED_TRACE(static_cast<int>(mode.mode));
        EXPECT_EQ(fps_text(mode, 60.0f, 1000.0f / 60.0f), expected);
    }
    EXPECT_EQ(mode, FpsMode{0});
    EXPECT_EQ(fps_text(FpsMode{7}, 60.0f, 16.0f), "") << "an unknown mode shows nothing";
}

// The frame lengths 0.5 and 0.25 are exact in binary, so their sum reaches 2.0 with no rounding
// error and the window closes on the expected frame.
TEST(FpsCounter, ShowsTheFirstFrameAtOnceThenTwoSecondAverages) {
    FpsAverage average;
    // One frame of half a second gives 1 / 0.5 = 2 frames a second. It also counts towards the
    // first window, which is why that window closes with 7 frames: 7 / 2.0 = 3.5.
    average.add_frame(0.5f);
    EXPECT_FLOAT_EQ(average.rate(), 2.0f) << "seeded from the first frame";
    EXPECT_FLOAT_EQ(average.frame_ms(), 500.0f);
    for (int i = 0; i < 5; ++i) {
        average.add_frame(0.25f); // 0.75 .. 1.75 s
        EXPECT_FLOAT_EQ(average.rate(), 2.0f) << "unchanged within the window, frame " << i;
    }
    average.add_frame(0.25f); // 2.0 s over 7 frames: the window closes
    EXPECT_FLOAT_EQ(average.rate(), 3.5f);
    EXPECT_FLOAT_EQ(average.frame_ms(), 2000.0f / 7.0f);
    // Had the earlier frames been carried over, the result would not be 8 / 2.0 = 4.
    for (int i = 0; i < 8; ++i) {
        average.add_frame(0.25f); // the next window starts empty: 8 frames in 2.0 s
    }
    EXPECT_FLOAT_EQ(average.rate(), 4.0f);
    EXPECT_FLOAT_EQ(average.frame_ms(), 250.0f);

    FpsAverage steady;
    // A two-second window takes about 120 frames of 1/60 s. The ten extra make sure it has closed
    // even if the rounded sum falls slightly short of 2.0.
    for (int i = 0; i < 130; ++i) {
        steady.add_frame(1.0f / 60.0f);
    }
    EXPECT_EQ(fps_text(FpsMode{2}, steady.rate(), steady.frame_ms()), "60 fps | 16.67 ms");
    // The first frame seeds the rate as its reciprocal, so a length of zero is the case that could
    // produce infinity.
    FpsAverage stalled;
    stalled.add_frame(0.0f);
    EXPECT_TRUE(std::isfinite(stalled.rate())) << "a frame of no time does not divide by zero";
}

} // namespace
} // namespace velmora::client
