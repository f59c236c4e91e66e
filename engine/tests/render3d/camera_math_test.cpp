/*
 * Checks the camera's mapping between world points and viewport pixels in both directions, and the
 * exposure and tone curve applied to light. A transform built by camera_at feeds
 * world_to_viewport; the second test sends the resulting pixel back through viewport_to_world and
 * measures how far the ray passes from the starting point, so the two functions have to agree.
 * Viewports without area and a NaN pixel must give an empty result.
 */
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace velmora {
namespace {

// Up is fixed to +Y, so eye and target must not lie on one vertical line.
GlobalTransform camera_at(const glm::vec3& eye, const glm::vec3& target) {
    return GlobalTransform{Transform{eye}.looking_at(target, {0, 1, 0}).matrix()};
}

TEST(CameraProjection, WorldToViewportInLogicalPixels) {
    const Camera3d camera;
    const GlobalTransform at = camera_at({0, 0, 10}, {0, 0, 0});
    const glm::vec2 viewport(800, 600);
    struct Case {
        glm::vec3 world;
        std::optional<glm::vec2> expected;
    };
    // half_h spans 300 of the 600 pixels, so a point at -half_h / 2 lands at y = 300 + 150 = 450.
    const float half_h = 10.0f * std::tan(camera.fov_y / 2); // world half-height at the target plane
    const Case cases[] = {
        {{0, 0, 0}, glm::vec2(400, 300)},
        {{0, half_h, 0}, glm::vec2(400, 0)}, // top edge (y grows downwards)
        {{0, -half_h / 2, 0}, glm::vec2(400, 450)},
        {{half_h * 4.0f / 3.0f, 0, 0}, glm::vec2(800, 300)}, // right edge (aspect 4:3)
        {{0, 0, 20}, std::nullopt},                          // behind the camera
        {{0, 0, 10}, std::nullopt},                          // at the camera
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world.x * 1000 + c.world.y * 10 + c.world.z);
        const auto got = world_to_viewport(camera, at, viewport, c.world);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_NEAR(got->x, c.expected->x, 0.01f);
            EXPECT_NEAR(got->y, c.expected->y, 0.01f);
        }
    }
    // A viewport without width has no aspect ratio, so even a visible point gives no pixel.
    EXPECT_FALSE(world_to_viewport(camera, at, {0, 600}, {0, 0, 0}));
}

TEST(CameraProjection, ViewportRayPassesThroughTheProjectedPoint) {
    const Camera3d camera;
    const GlobalTransform at = camera_at({3, 7, 9}, {0, 0, 0});
    const glm::vec2 viewport(1920, 1080);
    for (const glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(2, -1, 1), glm::vec3(-4, 0.5f, -3)}) {
        const auto px = world_to_viewport(camera, at, viewport, p);
        ASSERT_TRUE(px);
        const auto ray = viewport_to_world(camera, at, viewport, *px);
        ASSERT_TRUE(ray);
        EXPECT_NEAR(glm::length(ray->direction), 1.0f, 1e-5f);
        // Distance from p to the ray's line.
        const glm::vec3 to = p - ray->origin;
        // Taking away the part of `to` that runs along the ray leaves its distance from the line;
        // this needs the unit length checked above.
        const float off = glm::length(to - ray->direction * glm::dot(to, ray->direction));
        EXPECT_LT(off, 1e-3f);
        EXPECT_GT(glm::dot(to, ray->direction), 0.0f); // in front
    }
    EXPECT_FALSE(viewport_to_world(camera, at, {1920, 0}, {1, 1}));
    EXPECT_FALSE(viewport_to_world(camera, at, viewport, {NAN, 1}));
}

TEST(LightUnits, ExposureAndToneCurve) {
    // 2^9.7 is about 832, so the expected exposure is close to 1 / 998.
    EXPECT_NEAR(camera_exposure(), 1.0 / (1.2 * std::pow(2.0, 9.7)), 1e-9);
    EXPECT_EQ(filmic_tone(0.0f), 0.0f);
    EXPECT_EQ(filmic_tone(-1.0f), 0.0f);
    EXPECT_NEAR(filmic_tone(1000.0f), 1.0f, 0.01f);
    // Monotonic.
    float last = 0.0f;
    // The samples grow from 0.01 to about 2.92, and each must be strictly brighter than the one
    // before.
    for (float x = 0.01f; x < 4.0f; x *= 1.5f) {
        EXPECT_GT(filmic_tone(x), last);
        last = filmic_tone(x);
    }
}

} // namespace
} // namespace velmora
