// Boxes around meshes and the test that leaves out draws outside a view: a box that can reach a
// pixel is never left out, wherever it touches the view's volume.
#include "bounds.hpp"

#include <velmora/render/scene3d/camera.hpp>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace velmora {
namespace {

using render::scene3d::Aabb;
using render::scene3d::bounds_of;
using render::scene3d::frustum_of;
using render::scene3d::may_intersect;
using render::scene3d::world_bounds;

TEST(Bounds, HoldEveryPointOfTheMesh) {
    const std::vector<glm::vec3> points{{1, -2, 3}, {-4, 5, 0.5f}, {2, 0, -6}};
    const Aabb box = bounds_of(points);
    EXPECT_EQ(box.min, glm::vec3(-4, -2, -6));
    EXPECT_EQ(box.max, glm::vec3(2, 5, 3));
}

TEST(Bounds, PlacedBoxHoldsTheTransformedCorners) {
    const Aabb local{{-1, -2, -3}, {1, 2, 3}};
    const glm::mat4 model = glm::scale(
        glm::rotate(glm::translate(glm::mat4(1), {10, 20, 30}), 0.7f, glm::normalize(glm::vec3(1, 2, 0.5f))),
        {1.5f, 0.5f, 2.0f});
    const Aabb placed = world_bounds(local, model);
    for (const float x : {-1.0f, 1.0f}) {
        for (const float y : {-2.0f, 2.0f}) {
            for (const float z : {-3.0f, 3.0f}) {
                const glm::vec3 p(model * glm::vec4(x, y, z, 1));
                SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
                EXPECT_TRUE(glm::all(glm::lessThanEqual(placed.min, p + 1e-4f)));
                EXPECT_TRUE(glm::all(glm::greaterThanEqual(placed.max, p - 1e-4f)));
            }
        }
    }
    // A plain translation keeps the box's size.
    const Aabb moved = world_bounds(local, glm::translate(glm::mat4(1), {5, 0, -1}));
    EXPECT_EQ(moved.min, glm::vec3(4, -2, -4));
    EXPECT_EQ(moved.max, glm::vec3(6, 2, 2));
}

// A camera at the origin looking down -Z, 90 degrees high, twice as wide as high, seeing from 0.5
// to 50: at depth d the view reaches |y| <= d and |x| <= 2d.
glm::mat4 test_view_proj() {
    Camera3d camera;
    camera.fov_y = 1.5707964f;
    camera.near = 0.5f;
    camera.far = 50.0f;
    return camera.projection(2.0f);
}

TEST(Frustum, KeepsEveryBoxThatTouchesTheViewAndDropsOnlyThoseOutside) {
    constexpr float e = 0.01f; // how far a box pokes in or stays out
    struct Case {
        const char* name;
        Aabb box;
        bool kept;
    };
    const Case cases[] = {
        {"inside", {{-1, -1, -11}, {1, 1, -9}}, true},
        // The side planes at depth 10: x = +-20, y = +-10.
        {"pokes through the right plane", {{20 - e, -1, -10}, {25, 1, -10}}, true},
        {"just right of the right plane", {{20 + e, -1, -10}, {25, 1, -10}}, false},
        {"pokes through the left plane", {{-25, -1, -10}, {-20 + e, 1, -10}}, true},
        {"just left of the left plane", {{-25, -1, -10}, {-20 - e, 1, -10}}, false},
        {"pokes through the top plane", {{-1, 10 - e, -10}, {1, 12, -10}}, true},
        {"just above the top plane", {{-1, 10 + e, -10}, {1, 12, -10}}, false},
        {"pokes through the bottom plane", {{-1, -12, -10}, {1, -10 + e, -10}}, true},
        {"just below the bottom plane", {{-1, -12, -10}, {1, -10 - e, -10}}, false},
        {"pokes through the near plane", {{-0.1f, -0.1f, -0.5f - e}, {0.1f, 0.1f, 3}}, true},
        {"between the eye and the near plane", {{-0.1f, -0.1f, -0.5f + e}, {0.1f, 0.1f, -0.05f}}, false},
        {"behind the camera", {{-5, -5, 1}, {5, 5, 4}}, false},
        {"pokes through the far plane", {{-1, -1, -60}, {1, 1, -50 + e}}, true},
        {"beyond the far plane", {{-1, -1, -60}, {1, 1, -50 - e}}, false},
        // Corners where two side planes meet, at depth 10 and at the far plane.
        {"in the top right corner", {{20 - e, 10 - e, -10}, {22, 12, -10}}, true},
        {"in the bottom left corner", {{-22, -12, -10}, {-20 + e, -10 + e, -10}}, true},
        {"in the far top left corner", {{-100 + e, 50 - e, -52}, {-99, 51, -50 + e}}, true},
        {"beyond the far top left corner", {{-102, 51, -52}, {-100 - e, 52, -50 - e}}, false},
        {"around the whole view", {{-1000, -1000, -1000}, {1000, 1000, 1000}}, true},
    };
    const auto frustum = frustum_of(test_view_proj());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(may_intersect(frustum, c.box), c.kept);
    }
}

TEST(Frustum, KeepsBoxesWhenTheViewOrTheBoxIsNotFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(may_intersect(frustum_of(glm::mat4(nan)), Aabb{{100, 100, 100}, {101, 101, 101}}));
    const auto frustum = frustum_of(test_view_proj());
    EXPECT_TRUE(may_intersect(frustum, Aabb{{nan, nan, nan}, {nan, nan, nan}}));
    EXPECT_TRUE(may_intersect(frustum, Aabb{{-inf, -inf, -inf}, {inf, inf, inf}}));
}

TEST(Frustum, FollowsTheCameraAndAnOrthographicVolume) {
    // The camera moved to x = 100 and turned to look down +X.
    const glm::mat4 view = glm::lookAtRH(glm::vec3(100, 0, 0), glm::vec3(101, 0, 0), glm::vec3(0, 1, 0));
    const auto turned = frustum_of(test_view_proj() * view);
    EXPECT_TRUE(may_intersect(turned, Aabb{{109, -1, -1}, {111, 1, 1}}));
    EXPECT_FALSE(may_intersect(turned, Aabb{{-1, -1, -11}, {1, 1, -9}})); // where it looked before
    EXPECT_FALSE(may_intersect(turned, Aabb{{95, -1, -1}, {99, 1, 1}}));  // behind it now

    // A sun's box: 8 wide and high around the z axis, depth 0 to 20 from z = 10 downwards.
    const glm::mat4 sun = glm::orthoRH_ZO(-4.0f, 4.0f, -4.0f, 4.0f, 0.0f, 20.0f) *
                          glm::lookAtRH(glm::vec3(0, 0, 10), glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
    const auto box = frustum_of(sun);
    EXPECT_TRUE(may_intersect(box, Aabb{{3.9f, -1, -1}, {6, 1, 1}}));
    EXPECT_FALSE(may_intersect(box, Aabb{{4.1f, -1, -1}, {6, 1, 1}}));
    EXPECT_TRUE(may_intersect(box, Aabb{{-1, -1, -10.1f}, {1, 1, -9.9f}}));
    EXPECT_FALSE(may_intersect(box, Aabb{{-1, -1, -12}, {1, 1, -10.1f}}));
    EXPECT_FALSE(may_intersect(box, Aabb{{-1, -1, 10.1f}, {1, 1, 12}}));
}

} // namespace
} // namespace velmora
