// The camera offset switch: an offset without a horizontal part would leave the walking directions
// and the camera's look-at undefined, so it gives way to the default.
#include "dev/dev_switches.hpp"
#include "world/camera/camera_pose.hpp"
#include "world/input/walk_direction.hpp"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace velmora::client {
namespace {

bool finite(const Transform& t) {
    return std::isfinite(t.rotation.x) && std::isfinite(t.rotation.y) && std::isfinite(t.rotation.z) &&
           std::isfinite(t.rotation.w) && std::isfinite(t.translation.x) && std::isfinite(t.translation.y) &&
           std::isfinite(t.translation.z);
}

TEST(CameraOffsetFallback, AnOffsetStraightAboveGivesWayToTheDefault) {
    struct Case {
        std::string text;
        Vec3 expected;
    };
    // Only a horizontal part of exactly zero is replaced, and negative zero counts as zero. The
    // height plays no role: "0,20,4" stays as it is.
    const Case cases[] = {
        {"0,20,0", kDefaultCameraOffset}, {"-0, 35, 0", kDefaultCameraOffset},
        {"0,0,0", kDefaultCameraOffset},  {"0,20,4", {0, 20, 4}},
        {"-3,20,0", {-3, 20, 0}},         {"1e-30,20,0", {1e-30f, 20, 0}}, // tiny, but a direction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_camera_offset(c.text), c.expected);
    }
}

TEST(CameraOffsetFallback, EveryAcceptedOffsetGivesFiniteWalkingAndAFiniteLook) {
    // The square of 1e-30 is too small for a float and becomes 0, so a plain length-and-divide
    // would give infinity or NaN. Added to 200 the 1e-30 is lost too, which leaves the camera on
    // the vertical line through its target, where the look still has to be finite.
    for (const std::string text : {"0,20,0", "1e-30,20,0", "0,0,1e-30", "9.9,20,9.9"}) {
        SCOPED_TRACE(text);
        const Vec3 offset = parse_camera_offset(text);
        for (const WalkKeys keys : {WalkKeys{0, -1}, WalkKeys{1, 0}, WalkKeys{-1, 1}}) {
            const proto::GroundPos v = walk_direction(keys, offset);
            ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
            // Unit length also for two keys at once, so walking diagonally is not faster by a
            // factor of 1.41.
            EXPECT_NEAR(std::hypot(v.x, v.z), 1.0, 1e-5);
        }
        EXPECT_TRUE(finite(follow_camera_transform(Transform{}, {100, 2, 200}, offset, 1.0f)));
    }
}

TEST(CameraOffsetFallback, WalkingWithAVerticalOffsetWalksAsWithTheDefault) {
    for (const WalkKeys keys : {WalkKeys{0, -1}, WalkKeys{1, 0}, WalkKeys{1, 1}}) {
        // The offset goes in directly, without parse_camera_offset, so walk_direction needs a
        // fallback of its own.
        EXPECT_EQ(walk_direction(keys, Vec3{0, 20, 0}), walk_direction(keys, kDefaultCameraOffset));
    }
}

} // namespace
} // namespace velmora::client
