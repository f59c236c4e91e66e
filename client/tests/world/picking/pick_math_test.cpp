// The arithmetic of a world click against a fixed camera: the nearest projected point within the
// pick radius, the cursor's place in the window, and tile coordinates that cannot overflow.
#include "fixed_camera.hpp"
#include "map/map_queries.hpp"
#include "world/input/pick_math.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace velmora::client {
namespace {

using testing::camera_looking_at;
using testing::kViewport;
using testing::shown_at;
using testing::world_at;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The point looked at shows in the middle of the viewport, at (400, 300), and the cursor can be
// put anywhere.
PickView view_with_cursor(const glm::vec2& cursor) {
    PickView view;
    view.camera_at = camera_looking_at({50.0f, 0.9f, 50.0f});
    view.viewport = kViewport;
    view.cursor = cursor;
    return view;
}

TEST(NearestPick, TakesTheNearestWithinTheRadiusAndKeepsTheFirstOfEquals) {
    struct Case {
        const char* what;
        std::vector<glm::vec2> offsets; // pixels from the cursor, in the order offered
        // Index into offsets of the point that must win, or nothing when none is near enough.
        std::optional<std::uint32_t> picked;
    };
    // Only a strictly nearer point replaces the best so far: offsets of 40, 14.1 and 5 pixels end
    // with index 2, while three identical points keep index 0. The cases at 47.5 and 48.5 pixels
    // pin the radius between them.
    const Case cases[] = {
        {"the nearer of two", {{30, 0}, {0, 20}}, 1},
        {"the nearer one first", {{0, -12}, {-40, 0}}, 0},
        {"a later nearer one replaces an earlier", {{40, 0}, {10, 10}, {5, 0}}, 2},
        {"just inside the radius", {{0, -47.5f}}, 0},
        {"just outside the radius", {{48.5f, 0}}, std::nullopt},
        {"outside and inside", {{60, 0}, {-33, 20}}, 1},
        {"equally near: the first stays", {{25, 5}, {25, 5}, {25, 5}}, 0},
    };
    // Away from the middle of the viewport, so distances have to be measured from the cursor and
    // not from the centre.
    const glm::vec2 cursor(410.0f, 290.0f);
    const PickView view = view_with_cursor(cursor);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NearestPick nearest(view);
        for (std::uint32_t i = 0; i < c.offsets.size(); ++i) {
            // Turns the pixel offset into a world point that projects back onto that pixel, so the
            // table can be written in screen distances.
            const glm::vec3 at = world_at(view.camera_at, cursor + c.offsets[i], kEntityPickHeight);
            // The mob number is the place in the order offered, which lets the winner be compared
            // with picked.
            nearest.offer(at, [&] { return PickCandidate{EntityId::mob(i), {at.x, at.z}}; });
        }
        // Must stop the test on a mismatch, because best() is dereferenced below.
        ASSERT_EQ(nearest.best().has_value(), c.picked.has_value());
        if (c.picked) {
            EXPECT_EQ(nearest.best()->id, EntityId::mob(*c.picked));
        }
    }
}

TEST(NearestPick, IgnoresWhatIsBehindTheCamera) {
    const PickView view = view_with_cursor({400, 300});
    NearestPick nearest(view);
    const glm::vec3 eye = view.camera_at.translation();
    // The point in front mirrored through the eye. It lies on the same line, so a perspective
    // divide without a check of the side would put it right under the cursor.
    const glm::vec3 behind = eye - (world_at(view.camera_at, {400, 300}, 0.9f) - eye);
    nearest.offer(behind, [&] { return PickCandidate{EntityId::mob(1), {}}; });
    EXPECT_FALSE(nearest.best().has_value());
}

TEST(PickView, NeedsACursorInsideTheDrawableAreaInPhysicalPixels) {
    struct Case {
        const char* what;
        std::optional<std::pair<float, float>> cursor; // logical pixels
        double scale;
        std::uint32_t width, height; // physical pixels
        std::optional<glm::vec2> viewport;
    };
    // The viewport is the drawable size divided by the scale: 800 x 600 at scale 2 gives 400 x 300
    // logical pixels. The right and bottom edges are outside, so x = 399.5 passes and 400 does
    // not. A scale of zero cannot be divided by and yields no view.
    const Case cases[] = {
        {"inside", std::pair{10.0f, 20.0f}, 1.0, 800, 600, glm::vec2(800, 600)},
        {"no cursor", std::nullopt, 1.0, 800, 600, std::nullopt},
        {"left of the window", std::pair{-0.5f, 20.0f}, 1.0, 800, 600, std::nullopt},
        {"on the right edge", std::pair{800.0f, 20.0f}, 1.0, 800, 600, std::nullopt},
        {"on the bottom edge", std::pair{10.0f, 600.0f}, 1.0, 800, 600, std::nullopt},
        {"last pixel", std::pair{799.5f, 599.5f}, 1.0, 800, 600, glm::vec2(800, 600)},
        {"scaled, last logical pixel", std::pair{399.5f, 299.5f}, 2.0, 800, 600, glm::vec2(400, 300)},
        {"scaled, past the edge", std::pair{400.0f, 10.0f}, 2.0, 800, 600, std::nullopt},
        {"no drawable area", std::pair{0.0f, 0.0f}, 1.0, 0, 0, std::nullopt},
        {"no usable scale", std::pair{1.0f, 1.0f}, 0.0, 800, 600, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window window;
        window.cursor_position = c.cursor;
        window.scale_factor = c.scale;
        window.drawable_width = c.width;
        window.drawable_height = c.height;
        // The cursor is an argument apart from the window, so a view can also be made for a place
        // where the window's cursor no longer is.
        const std::optional<PickView> view =
            pick_view(window, window.cursor_position, Camera3d{}, GlobalTransform{});
        ASSERT_EQ(view.has_value(), c.viewport.has_value());
        if (view) {
            EXPECT_EQ(view->viewport, *c.viewport);
            EXPECT_EQ(view->cursor, glm::vec2(c.cursor->first, c.cursor->second)) << "logical pixels";
        }
    }
}

TEST(TileArithmetic, FloorSaturatesAtTheLimitsAndTakesNoNumberAsZero) {
    struct Case {
        float value;
        std::int32_t tile;
    };
    // Rounding goes down and not toward zero, so -0.5 is tile -1. 3e9 exceeds 2147483647, and C++
    // leaves converting such a float to a 32-bit integer undefined, so the limit must be applied
    // before the conversion. NaN compares false with both limits and needs a case of its own.
    const Case cases[] = {
        {2.99f, 2},
        {-0.5f, -1},
        {-3.0f, -3},
        {3e9f, kMax},
        {-3e9f, kMin},
        {std::numeric_limits<float>::infinity(), kMax},
        {-std::numeric_limits<float>::infinity(), kMin},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(saturating_floor(c.value), c.tile);
    }
}

// Around the corners of the 32-bit tile range the search stays within it: no tile wraps around to
// the other end (where, far off the map, nothing could be picked anyway) and nothing overflows.
TEST(TileArithmetic, TheNodeSearchAtTheEndsOfTheTileRangeStaysInRange) {
    const PickView view = view_with_cursor({400, 300});
    // The mixed corner puts x and z at opposite limits, so each axis has to be kept in range by
    // itself.
    for (const TilePos centre : {TilePos{kMax, kMax}, TilePos{kMin, kMin}, TilePos{kMax, kMin}}) {
        SCOPED_TRACE(::testing::Message() << centre.x << "," << centre.z);
        NearestPick nearest(view);
        // No depleted tiles and no houses are given, so neither can be what rules a tile out.
        offer_nodes(nearest, centre, DepletedNodes{}, {});
        EXPECT_FALSE(nearest.best().has_value());
    }
}

} // namespace
} // namespace velmora::client
