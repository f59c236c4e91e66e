// How swings sweep and fade and how numbers rise, fade and land on the screen.
#include "effects/fx_motion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora::client {
namespace {

// The angle, from +x towards +z in degrees, at which a rotation puts the arc's middle.
float middle_degrees(const glm::quat& rotation) {
    // The arc's middle lies on its local +x axis. A positive turn about +y carries +x towards -z,
    // so the code under test has to turn by the negated yaw for the angle measured here to match
    // it.
    const glm::vec3 middle = rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    EXPECT_NEAR(middle.y, 0.0f, 1e-5f) << "turns about the vertical axis only";
    return glm::degrees(std::atan2(middle.z, middle.x));
}

TEST(FxMotion, AnAttackTowardsPlusZSweepsFromThirtyToOneHundredFiftyDegrees) {
    const float yaw = glm::radians(90.0f); // from (10, 10) towards (10, 20)
    struct Case {
        float remaining, progress, middle, alpha;
    };
    // Progress is 1 - remaining / 0.3, held between 0 and 1. The middle is at yaw - 60 + 120 *
    // progress and the alpha is 0.55 * (1 - progress): 0.225 s left gives 0.25, then 90 - 60 + 30
    // = 60 degrees and 0.4125. Times outside the 0.3 s stop at the nearer end.
    const Case cases[] = {
        {0.3f, 0.0f, 30.0f, 0.55f}, {0.225f, 0.25f, 60.0f, 0.4125f}, {0.15f, 0.5f, 90.0f, 0.275f},
        {0.0f, 1.0f, 150.0f, 0.0f}, {-0.2f, 1.0f, 150.0f, 0.0f},     {0.5f, 0.0f, 30.0f, 0.55f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        const float t = swing_progress(c.remaining);
        EXPECT_NEAR(t, c.progress, 1e-5f);
        EXPECT_NEAR(middle_degrees(swing_rotation(yaw, t)), c.middle, 1e-3f);
        EXPECT_NEAR(swing_alpha(t), c.alpha, 1e-5f);
    }
    // arc_rotation() has no sweep offset; the 60 degrees either side come from swing_rotation().
    EXPECT_NEAR(middle_degrees(arc_rotation(yaw)), 90.0f, 1e-3f) << "spawned facing the target";
    EXPECT_NEAR(middle_degrees(arc_rotation(glm::radians(-135.0f))), -135.0f, 1e-3f);
}

TEST(FxMotion, ASwingKeepsItsColourAndFadesOnlyItsAlpha) {
    const glm::vec4 full = swing_color(0.55f), faded = swing_color(0.1f);
    // Exact equality is meant: the alpha must not be multiplied into the colour.
    EXPECT_EQ(glm::vec3(full), glm::vec3(faded));
    EXPECT_EQ(faded.a, 0.1f);
    EXPECT_GT(full.r, full.g);
    EXPECT_GT(full.g, full.b);
}

TEST(FxMotion, ANumberRisesOneTwoUnitsAndFadesOverItsSecond) {
    const glm::vec3 anchor{150.0f, 2.5f, 490.0f};
    struct Case {
        float life, progress, height, alpha;
    };
    // The height is 2.5 + 1.2 * progress, and the alpha falls as progress grows: 0.25 s left gives
    // 0.75, so 2.5 + 0.9 = 3.4 and 0.25. Life below 0 or above 1 is held at the ends.
    const Case cases[] = {
        {1.0f, 0.0f, 2.5f, 1.0f}, {0.5f, 0.5f, 3.1f, 0.5f},  {0.25f, 0.75f, 3.4f, 0.25f},
        {0.0f, 1.0f, 3.7f, 0.0f}, {-3.0f, 1.0f, 3.7f, 0.0f}, {1.5f, 0.0f, 2.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.life);
        const float t = number_progress(c.life);
        EXPECT_NEAR(t, c.progress, 1e-6f);
        const glm::vec3 p = number_point(anchor, t);
        // Only the height changes, so x and z must come through exactly.
        EXPECT_EQ(p.x, anchor.x);
        EXPECT_EQ(p.z, anchor.z);
        EXPECT_NEAR(p.y, c.height, 1e-5f);
        EXPECT_NEAR(number_alpha(t), c.alpha, 1e-6f);
    }
}

TEST(FxMotion, TheViewportIsTheWindowInLogicalPixels) {
    struct Case {
        const char* name;
        std::uint32_t drawable_w, drawable_h;
        double scale;
        glm::vec2 want;
    };
    // The size is the drawable divided by the scale, 1600 / 2 = 800. Without a drawable the asked
    // size is used as it is, 1024 x 640, and not halved by the scale of 2.
    const Case cases[] = {
        {"scaled by two", 1600, 900, 2.0, {800, 450}},
        {"unscaled", 1280, 720, 1.0, {1280, 720}},
        {"no drawable yet: the asked size", 0, 0, 2.0, {1024, 640}},
        {"a scale that is not a number counts as one", 1300, 700, std::nan(""), {1300, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        w.width = 1024;
        w.height = 640;
        w.drawable_width = c.drawable_w;
        w.drawable_height = c.drawable_h;
        w.scale_factor = c.scale;
        EXPECT_EQ(logical_viewport(w), c.want);
    }
}

TEST(FxMotion, PointsProjectIntoTheViewOrNowhereBehindTheCamera) {
    const Camera3d camera;
    // The camera sits 12 up and 10 back from the point it looks at, so that point must land in the
    // middle of the view, (320, 240).
    const Transform at = Transform{{150.0f, 12.0f, 500.0f}}.looking_at({150.0f, 0.0f, 490.0f}, {0, 1, 0});
    const GlobalTransform global{at.matrix()};
    const glm::vec2 viewport{640.0f, 480.0f};

    const auto centre = number_screen_place(camera, global, viewport, {150.0f, 0.0f, 490.0f});
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 320.0f, 0.5f);
    EXPECT_NEAR(centre->y, 240.0f, 0.5f);

    // 1.2 is the full rise of a number. Screen y grows downwards, so higher in the world means a
    // smaller y.
    const auto higher = number_screen_place(camera, global, viewport, {150.0f, 1.2f, 490.0f});
    ASSERT_TRUE(higher);
    EXPECT_LT(higher->y, centre->y) << "a rising point goes up the screen";

    // The view points towards -z and down, and this point is 20 further along +z than the eye.
    // Without a check of the depth, the projection would mirror it back into the view.
    EXPECT_FALSE(number_screen_place(camera, global, viewport, {150.0f, 12.0f, 520.0f})) << "behind";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(number_screen_place(camera, global, viewport, {nan, 0.0f, 490.0f}));
}

} // namespace
} // namespace velmora::client
