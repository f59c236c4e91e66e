// The fire's flicker and the embers' cycle.
#include "world/campfire/campfire_motion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora::client {
namespace {

TEST(CampfireMotion, TheLightFlickersBetween21280And28000Lumens) {
    // At time 0 the light is at the middle of its range, (21280 + 28000) / 2 = 24640, from where
    // it swings by up to 3360 either way.
    EXPECT_FLOAT_EQ(fire_light_intensity(0.0), 24640.0f);
    float lowest = 1e9f, highest = 0.0f;
    // Samples 100 seconds in steps of half a millisecond, long enough for the extremes to come
    // close to both bounds.
    for (int i = 0; i < 200000; ++i) {
        const float v = fire_light_intensity(i * 0.0005);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LE(highest, 28000.0f);
    EXPECT_GE(lowest, 21280.0f);
    EXPECT_GT(highest, 27500.0f) << "the two waves do line up now and then";
    EXPECT_LT(lowest, 21800.0f);
}

TEST(CampfireMotion, EmberAgesWrapIntoTheCycleHoweverLongTheFrame) {
    const double inf = std::numeric_limits<double>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float age;
        double dt;
        float want;
    };
    // Age grows by 0.4 per second, so a cycle lasts 2.5 s. A stall of 3.1 s adds 1.24 to 0.5, and
    // 1.74 wraps to 0.74. The day adds 34560.5 cycles, so 0.125 becomes 0.625. An age that is not
    // a number starts again from 0 and still takes the step, giving 0.1.
    const Case cases[] = {
        {"a normal frame", 0.5f, 0.25, 0.6f},
        {"past the top to 1.05 continues at 0.05", 0.95f, 0.25, 0.05f},
        {"exactly one cycle", 0.3f, 2.5, 0.3f},
        {"ten seconds: four cycles", 0.25f, 10.0, 0.25f},
        {"a long stall of 3.1 s", 0.5f, 3.1, 0.74f},
        {"a day", 0.125f, 86400.0 + 1.25, 0.625f},
        {"no time", 0.4f, 0.0, 0.4f},
        {"time running backwards counts as none", 0.4f, -3.0, 0.4f},
        {"an infinite step counts as none", 0.4f, inf, 0.4f},
        {"a step that is not a number counts as none", 0.4f, std::nan(""), 0.4f},
        {"an age that is not a number restarts", nan, 0.25, 0.1f},
        {"an age above the cycle comes back into it", 3.5f, 0.0, 0.5f},
        {"a negative age comes back into it", -0.25f, 0.0, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float age = advance_ember_age(c.age, c.dt);
        EXPECT_NEAR(age, c.want, 1e-4f);
        EXPECT_GE(age, 0.0f);
        // The range is half open: an age of 1 has to come back as 0.
        EXPECT_LT(age, 1.0f);
        EXPECT_GT(ember_scale(age), 0.0f);
        EXPECT_GE(ember_color(age).a, 0.0f);
    }
}

TEST(CampfireMotion, ManyLongFramesNeverGiveANegativeSizeOrAlpha) {
    float age = 0.0f;
    for (int frame = 0; frame < 10000; ++frame) {
        // Steps run from 0.37 s to 11.77 s, that is from 0.148 to about 4.7 cycles, so a single
        // subtraction of 1 would not be enough to wrap.
        age = advance_ember_age(age, 0.37 + 1.9 * (frame % 7));
        ASSERT_GE(age, 0.0f) << frame;
        ASSERT_LT(age, 1.0f) << frame;
        // The size falls from 1.0 at age 0 through 0.65 at age 0.5, a slope that reaches 0.3 at
        // the end of the cycle. An age past 1 would show up as a smaller value.
        ASSERT_GE(ember_scale(age), 0.3f) << frame;
        ASSERT_GE(ember_color(age).a, 0.0f) << frame;
    }
}

TEST(CampfireMotion, AnEmberRisesSwaysWiderShrinksAndFades) {
    const float ground = 2.0f;
    // The arguments are the age, the ember's phase, the time and the ground height. Sway grows
    // with age, so at age 0 neither phase nor time has an effect.
    const glm::vec3 bottom = ember_position(0.0f, 2.4f, 7.0, ground);
    EXPECT_FLOAT_EQ(bottom.x, 160.0f) << "no sway at the bottom";
    EXPECT_FLOAT_EQ(bottom.z, 498.0f);
    EXPECT_FLOAT_EQ(bottom.y, ground + 0.35f);
    const double t = 7.0;
    const glm::vec3 high = ember_position(0.5f, 2.4f, t, ground);
    EXPECT_FLOAT_EQ(high.y, ground + 0.35f + 0.85f);
    // At half age the sway reaches 0.05 in x and 0.04 in z. The axes use different speeds, 1.3 and
    // 1.7, and z scales the phase by 1.3, so the ember does not just swing along one line.
    EXPECT_NEAR(high.x, 160.0f + 0.05f * std::sin(1.3 * t + 2.4), 1e-4f);
    EXPECT_NEAR(high.z, 498.0f + 0.04f * std::cos(1.7 * t + 1.3 * 2.4), 1e-4f);

    EXPECT_FLOAT_EQ(ember_scale(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(ember_scale(0.5f), 0.65f);
    const glm::vec4 young = ember_color(0.0f), old = ember_color(0.9f);
    EXPECT_FLOAT_EQ(young.a, 0.9f);
    // Alpha is 0.9 times what is left of the cycle: 0.9 * (1 - 0.9) = 0.09.
    EXPECT_NEAR(old.a, 0.09f, 1e-6f);
    EXPECT_GT(young.g, old.g) << "from yellow-orange to deep orange";
    EXPECT_EQ(young.r, old.r);
    EXPECT_EQ(young.b, old.b);
}

} // namespace
} // namespace velmora::client
