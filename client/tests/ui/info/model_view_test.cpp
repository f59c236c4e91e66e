// The model browser's orbit camera, display transform and the drag, pan and wheel rules.
#include "ui/screens/info/model_view.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <numbers>

namespace velmora::client {
namespace {

constexpr float kEps = 1e-4f;

void expect_near(const glm::vec3& got, const glm::vec3& want) {
    EXPECT_NEAR(got.x, want.x, kEps);
    EXPECT_NEAR(got.y, want.y, kEps);
    EXPECT_NEAR(got.z, want.z, kEps);
}

TEST(ModelOrbit, TheEyeCirclesTheLookAtPointAboveIt) {
    struct Case {
        float yaw, distance;
        glm::vec2 pan;
        glm::vec3 target, eye;
    };
    const float half_pi = std::numbers::pi_v<float> / 2;
    const Case cases[] = {
        {0.0f, 3.6f, {0, 0}, {600, 0.9f, 600}, {600, 0.9f + 0.9f, 603.6f}},
        {half_pi, 2.0f, {0, 0}, {600, 0.9f, 600}, {602, 1.4f, 600}},
        // The pan moves the target sideways and up, and the eye with it, but the orbit's centre
        // in depth stays at the stage.
        {half_pi, 4.0f, {1.5f, -0.5f}, {601.5f, 0.4f, 600}, {605.5f, 1.4f, 600}},
        {std::numbers::pi_v<float>, 10.0f, {-2, 3}, {598, 3.9f, 600}, {598, 6.4f, 590}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " distance " << c.distance);
        ModelBrowser browser;
        browser.yaw = c.yaw;
        browser.distance = c.distance;
        browser.pan = c.pan;
        expect_near(orbit_target(browser), c.target);
        expect_near(orbit_eye(browser), c.eye);
        const Transform camera = orbit_camera_transform(browser);
        expect_near(camera.translation, c.eye);
        // The camera looks down its -Z axis, straight at the target, with +Y up.
        expect_near(camera.rotation * glm::vec3{0, 0, -1}, glm::normalize(c.target - c.eye));
        EXPECT_NEAR((camera.rotation * glm::vec3{1, 0, 0}).y, 0.0f, kEps) << "no roll";
    }
}

TEST(ModelOrbit, TheDisplayTransformTurnsAboutXThenYThenZ) {
    ModelBrowser browser;
    browser.offset = {0.25f, -0.5f, 1.0f};
    const float half_pi = std::numbers::pi_v<float> / 2;
    browser.rotation = {half_pi, half_pi, 0.0f};
    browser.scale = 2.0f;
    const Transform t = model_display_transform(browser);
    expect_near(t.translation, {600.25f, -0.5f, 601.0f});
    expect_near(t.scale, {2, 2, 2});
    // The product Rx * Ry applies Ry to a point first: +Z turns to +X about Y, then stays on X.
    expect_near(t.rotation * glm::vec3{0, 0, 1}, {1, 0, 0});
    // +X turns to -Z about Y, then to +Y about X.
    expect_near(t.rotation * glm::vec3{1, 0, 0}, {0, 1, 0});
}

TEST(ModelViewInput, DragsPansAndZoomsStopAtTheirLimits) {
    struct Case {
        const char* what;
        void (*apply)(ModelBrowser&);
        float yaw, pan_x, pan_y, distance;
    };
    const Case cases[] = {
        {"left drag right by 50 px",
         [](ModelBrowser& b) {
             orbit_by_drag(b, {50, 0});
         },
         1.0f, 0, 0, 3.6f},
        {"left drag down lowers the look-at point",
         [](ModelBrowser& b) {
             orbit_by_drag(b, {0, 100});
         },
         0, 0, -0.5f, 3.6f},
        {"left drag far down stops at -4",
         [](ModelBrowser& b) {
             orbit_by_drag(b, {0, 5000});
         },
         0, 0, -4, 3.6f},
        {"left drag far up stops at 8",
         [](ModelBrowser& b) {
             orbit_by_drag(b, {0, -5000});
         },
         0, 0, 8, 3.6f},
        {"right drag down raises it",
         [](ModelBrowser& b) {
             pan_by_drag(b, {0, 100});
         },
         0, 0, 0.5f, 3.6f},
        {"right drag right moves it left",
         [](ModelBrowser& b) {
             pan_by_drag(b, {100, 0});
         },
         0, -0.5f, 0, 3.6f},
        {"right drag far right stops at -8",
         [](ModelBrowser& b) {
             pan_by_drag(b, {9000, 0});
         },
         0, -8, 0, 3.6f},
        {"right drag far left stops at 8",
         [](ModelBrowser& b) {
             pan_by_drag(b, {-9000, 0});
         },
         0, 8, 0, 3.6f},
        {"right drag far up stops at -4",
         [](ModelBrowser& b) {
             pan_by_drag(b, {0, -9000});
         },
         0, 0, -4, 3.6f},
        {"one wheel step in", [](ModelBrowser& b) { zoom_by_wheel(b, 1); }, 0, 0, 0, 3.3f},
        {"one wheel step out", [](ModelBrowser& b) { zoom_by_wheel(b, -1); }, 0, 0, 0, 3.9f},
        {"zoom in stops at 0.6", [](ModelBrowser& b) { zoom_by_wheel(b, 100); }, 0, 0, 0, 0.6f},
        {"zoom out stops at 30", [](ModelBrowser& b) { zoom_by_wheel(b, -1000); }, 0, 0, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelBrowser browser;
        c.apply(browser);
        EXPECT_NEAR(browser.yaw, c.yaw, kEps);
        EXPECT_NEAR(browser.pan.x, c.pan_x, kEps);
        EXPECT_NEAR(browser.pan.y, c.pan_y, kEps);
        EXPECT_NEAR(browser.distance, c.distance, kEps);
    }
}

TEST(ModelViewInput, TheWheelScrollsTheListWithinItsContent) {
    struct Case {
        float offset, amount, content, view, want;
    };
    const Case cases[] = {
        {100, 1, 600, 300, 64},   // one step away from the user shows the rows above
        {100, -2, 600, 300, 172}, // two steps towards the user
        {10, 1, 600, 300, 0},     // not above the top
        {290, -1, 600, 300, 300}, // not past the end
        {0, -1, 200, 300, 0},     // content shorter than the view does not scroll
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " by " << c.amount);
        EXPECT_FLOAT_EQ(scrolled_list_offset(c.offset, c.amount, c.content, c.view), c.want);
    }
}

} // namespace
} // namespace velmora::client
