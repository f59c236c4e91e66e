// The sun's turn and the world's ambient light against the figures they are derived from.
#include "world/game_setup.hpp"

#include <velmora/render/scene3d/material.hpp>

#include <gtest/gtest.h>

#include <cmath>

namespace velmora::client {
namespace {

TEST(WorldSun, RotationIsYThenXAsAQuaternion) {
    const glm::quat q = world_sun_rotation();
    EXPECT_NEAR(q.x, -0.4155f, 1e-4f);
    EXPECT_NEAR(q.y, -0.2661f, 1e-4f);
    EXPECT_NEAR(q.z, -0.1285f, 1e-4f);
    EXPECT_NEAR(q.w, 0.8602f, 1e-4f);
}

TEST(WorldSun, LightTravelsDownFromASunHalfwayUpTheSky) {
    // A directional light shines along its local -z.
    const glm::vec3 travel = world_sun_rotation() * glm::vec3(0.0f, 0.0f, -1.0f);
    EXPECT_NEAR(travel.x, 0.351f, 1e-3f);
    EXPECT_NEAR(travel.y, -0.783f, 1e-3f);
    EXPECT_NEAR(travel.z, -0.513f, 1e-3f);
    // The sun stands 0.9 rad (about 51.6 degrees) above the horizon.
    EXPECT_NEAR(std::asin(-travel.y), 0.9f, 1e-5f);
}

TEST(WorldSun, AmbientIsTheBlueishGreyAtItsBrightness) {
    const AmbientLight ambient = world_ambient();
    const glm::vec4 linear = srgb_color(0.85f, 0.85f, 0.9f);
    EXPECT_FLOAT_EQ(ambient.color.r, linear.r);
    EXPECT_FLOAT_EQ(ambient.color.g, linear.g);
    EXPECT_FLOAT_EQ(ambient.color.b, linear.b);
    EXPECT_LT(ambient.color.r, ambient.color.b);
    EXPECT_EQ(ambient.brightness, 320.0f);
}

} // namespace
} // namespace velmora::client
