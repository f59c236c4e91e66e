/*
 * Checks how keyed values are read at a given time, for a single track and for a whole clip.
 * Keyframes::sample blends or holds the values around the time, and AnimationClip::sample does
 * this for the tracks of one node and returns a Pose. Both can give empty results, so the tests
 * check for a value or use keys known to be valid before dereferencing.
 */
#include <velmora/asset/animation_clip.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

TEST(Keyframes, LinearAndStepSamplingAtGivenTimes) {
    Keyframes<glm::vec3> linear{{0.0f, 1.0f, 3.0f}, {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}}, Interpolation::Linear};
    Keyframes<glm::vec3> step = linear;
    step.interpolation = Interpolation::Step;
    struct Case {
        float time;
        glm::vec3 linear;
        glm::vec3 step;
    };
    // At 0.25 the linear track is a quarter of the way from x 0 to 2, giving 0.5. At 2.0 it is
    // halfway between the keys at 1 and 3, giving y 2. The step track holds the last key reached,
    // so 2.999 still gives y 0. NaN gives the first value.
    const Case cases[] = {
        {-1.0f, {0, 0, 0}, {0, 0, 0}}, // before the first key: first value
        {0.0f, {0, 0, 0}, {0, 0, 0}},
        {0.25f, {0.5f, 0, 0}, {0, 0, 0}},
        {1.0f, {2, 0, 0}, {2, 0, 0}},
        {2.0f, {2, 2, 0}, {2, 0, 0}},
        {2.999f, {2, 3.998f, 0}, {2, 0, 0}},
        {3.0f, {2, 4, 0}, {2, 4, 0}},
        {10.0f, {2, 4, 0}, {2, 4, 0}}, // after the last key: last value
        {std::numeric_limits<float>::quiet_NaN(), {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        const glm::vec3 l = *linear.sample(c.time);
        const glm::vec3 s = *step.sample(c.time);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(l[i], c.linear[i], 1e-4f);
            EXPECT_NEAR(s[i], c.step[i], 1e-6f);
        }
    }
}

TEST(Keyframes, RotationsAreSphericallyInterpolated) {
    const glm::quat a(1, 0, 0, 0);
    const glm::quat b = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    Keyframes<glm::quat> keys{{0.0f, 1.0f}, {a, b}, Interpolation::Linear};
    const glm::quat half = *keys.sample(0.5f);
    const glm::quat expected = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    // A quaternion and its negative are the same rotation, so only the size of the dot product
    // counts; 1 means equal.
    EXPECT_NEAR(std::abs(glm::dot(half, expected)), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(half), 1.0f, 1e-5f);
}

TEST(Keyframes, NoKeysOrMismatchedKeysGiveNothing) {
    EXPECT_FALSE(Keyframes<glm::vec3>{}.sample(0.0f));
    // Two times but one value: the whole track is refused, even though the first key has its
    // value.
    Keyframes<glm::vec3> broken{{0.0f, 1.0f}, {{1, 1, 1}}, Interpolation::Linear};
    EXPECT_FALSE(broken.sample(0.5f));
}

TEST(AnimationClip, SampleSetsOnlyAnimatedProperties) {
    AnimationClip clip;
    NodeCurves curves;
    curves.path = {"root", "arm"};
    curves.scale = {{0.0f, 2.0f}, {{1, 1, 1}, {3, 3, 3}}, Interpolation::Linear};
    clip.curves.push_back(curves);
    clip.duration = 2.0f;
    const AnimationClip::Pose pose = clip.sample(0, 1.0f);
    // Tracks without keys leave their property empty rather than zero, so a caller can tell "not
    // animated" from a real value.
    EXPECT_FALSE(pose.translation);
    EXPECT_FALSE(pose.rotation);
    ASSERT_TRUE(pose.scale);
    EXPECT_FLOAT_EQ(pose.scale->x, 2.0f);
    const AnimationClip::Pose none = clip.sample(7, 1.0f); // no such curve
    EXPECT_FALSE(none.translation || none.rotation || none.scale);
}

} // namespace
} // namespace velmora
