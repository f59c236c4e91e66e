// The wheel zoom: notches in arrival order, clamped after each message, pixel amounts in notches.
#include "state/state.hpp"
#include "support/world_harness.hpp"
#include "world/camera/camera_systems.hpp"
#include "world/camera/wheel_zoom.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace velmora::client {
namespace {

// Positive amounts lower the zoom value and bring the camera closer.
MouseWheel lines(float y) {
    return MouseWheel{MouseScrollUnit::Line, 0.0f, y};
}
MouseWheel pixels(float y) {
    return MouseWheel{MouseScrollUnit::Pixel, 0.0f, y};
}

// Whether `CameraZoom` counted as changed when the probe ran, right after `camera_zoom`.
struct ZoomSeen {
    bool changed = false;
};
void zoom_probe(Res<CameraZoom> zoom, ResMut<ZoomSeen> seen) {
    seen->changed = zoom.is_changed();
}

class CameraZoomTest : public ::testing::Test {
  protected:
    void SetUp() override {
        add_camera_systems(h.app);
        // The order is needed for the probe to see a change in the same frame. Run before
        // camera_zoom, it would miss what this frame's wheel did.
        h.app.init_resource<ZoomSeen>().add_systems(Update,
                                                    system("zoom_probe", zoom_probe).after("camera_zoom"));
        h.enter_game();
    }
    // Writes all messages before a single update, so one frame has to work through them in order.
    void wheel(const std::vector<MouseWheel>& messages) {
        for (const MouseWheel& m : messages) {
            h.res<Messages<MouseWheel>>().write(m);
        }
        h.app.update();
    }

    testing::WorldHarness h;
};

TEST_F(CameraZoomTest, EachNotchMovesByAStepAndIsClampedAtOnce) {
    struct Case {
        const char* what;
        float start;
        std::vector<MouseWheel> messages;
        float expected;
    };
    // A notch is worth 0.08. From 1.75, one notch back gives 1.83, clamped to 1.8, and one notch
    // closer then gives 1.72; clamping just the sum would leave 1.75. From 0.3 a notch back gives
    // 0.38, which the clamp lifts to 0.6. Line amounts are not capped at one notch: 0.5 and -2
    // give 1.0 - 0.04 + 0.16 = 1.12.
    const Case cases[] = {
        {"one notch up comes closer", 1.0f, {lines(1)}, 0.92f},
        {"one notch down goes back", 1.0f, {lines(-1)}, 1.08f},
        {"ten notches up stop at the near limit", 1.0f, std::vector<MouseWheel>(10, lines(1)), 0.6f},
        {"ten notches down stop at the far limit", 1.0f, std::vector<MouseWheel>(10, lines(-1)), 1.8f},
        {"a start below the limit is pulled up by the first notch", 0.3f, {lines(-1)}, 0.6f},
        {"clamped after every message, not after the sum", 1.75f, {lines(-1), lines(1)}, 1.72f},
        {"a fractional line amount", 1.0f, {lines(0.5f), lines(-2)}, 1.12f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.res<CameraZoom>().value = c.start;
        wheel(c.messages);
        EXPECT_NEAR(h.res<CameraZoom>().value, c.expected, 1e-5f);
        EXPECT_TRUE(h.res<ZoomSeen>().changed);
    }
}

TEST_F(CameraZoomTest, AFrameWithoutWheelLeavesTheZoomUnchangedAndUnmarked) {
    h.res<CameraZoom>().value = 0.3f; // as a developer switch may set it
    // This frame uses up the change mark from the test's own write, so the probe's next run
    // reports only what camera_zoom does.
    h.app.update();
    wheel({});
    // The value is below the near limit and must stay there: clamping belongs to handling a
    // message, not to every frame.
    EXPECT_EQ(h.res<CameraZoom>().value, 0.3f);
    EXPECT_FALSE(h.res<ZoomSeen>().changed);
}

TEST_F(CameraZoomTest, ZoomsOnlyInTheGameState) {
    h.res<NextState<AppState>>().set(AppState::Characters);
    h.app.update();
    wheel({lines(3)});
    // Three notches would have given 0.76 had the system run.
    EXPECT_EQ(h.res<CameraZoom>().value, 1.0f);
}

TEST(WheelUnits, PixelAmountsCountInNotchesAndOneMessageMovesAtMostOneNotch) {
    struct Case {
        const char* what;
        MouseWheel wheel;
        float expected;
    };
    // 25 pixels move the zoom by 0.02, a quarter of a notch, so a notch is 100 pixels. A swipe of
    // 5000 would be 50 notches and is cut to one. Amounts that are not finite are ignored
    // altogether, so infinity does not count as a full notch.
    const Case cases[] = {
        {"a line notch", lines(1), 0.92f},
        {"a notch's worth of pixels", pixels(kWheelPixelsPerLine), 0.92f},
        {"a small touchpad step", pixels(25), 0.98f},
        {"a small touchpad step back", pixels(-50), 1.04f},
        {"a big touchpad swipe", pixels(5000), 0.92f},
        {"a big touchpad swipe back", pixels(-5000), 1.08f},
        {"a line amount that is no number", lines(std::numeric_limits<float>::quiet_NaN()), 1.0f},
        {"an endless pixel amount", pixels(std::numeric_limits<float>::infinity()), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(zoom_after_wheel(1.0f, c.wheel), c.expected, 1e-5f);
    }
}

TEST(WheelUnits, NoSingleTouchpadMessageReachesAZoomLimit) {
    // From 1.0 one message can reach 0.92 or 1.08 at most, well inside the limits of 0.6 and 1.8,
    // even for the largest float.
    for (const float amount : {40.0f, 400.0f, 4000.0f, 4e6f, std::numeric_limits<float>::max()}) {
        for (const float sign : {1.0f, -1.0f}) {
            SCOPED_TRACE(amount * sign);
            const float zoom = zoom_after_wheel(1.0f, pixels(amount * sign));
            EXPECT_GT(zoom, kZoomMin);
            EXPECT_LT(zoom, kZoomMax);
        }
    }
}

} // namespace
} // namespace velmora::client
