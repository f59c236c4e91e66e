// The doll camera's pose and the pointer's turning, tilting and zooming of it.
#include "ui/hud/doll/doll_view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace velmora::client {
namespace {

// Tests the doll's camera in two halves: the pose worked out from a DollView, and the DollControl
// that pointer input changes from frame to frame. The pose tests call doll_eye and doll_look_at on
// fixed views. The pointer tests write input as a list of Frame values, which run() feeds in order
// to apply_doll_pointer, carrying the control from one to the next. A drag therefore takes at
// least two frames, one that records the cursor and one that moves it.
void expect_near(const glm::vec3& got, const glm::vec3& want) {
    // Near 600 neighbouring floats are about 0.00006 apart, so a tolerance much below 1e-4 would
    // fail on rounding alone.
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST(DollCamera, StandsOnACircleAroundTheModelLookingAtItsChest) {
    struct Case {
        const char* what;
        DollView view;
        glm::vec3 eye;
        glm::vec3 look_at;
    };
    // The expected poses fit one rule: the eye is view_distance away along (sin yaw, cos yaw) in x
    // and z, and its y is 0.95 + view_height + 0.22 * view_distance. For the initial view that is
    // 0.95 + 0 + 0.792 = 1.742. The point looked at rises and falls with the height alone.
    const Case cases[] = {
        {"the initial view: behind the model on its -z side, a little above",
         {},
         {-600.0f, 1.742f, -603.6f},
         {-600.0f, 0.95f, -600.0f}},
        {"a quarter turn: on the +x side",
         {1.5707964f, 2.0f, 0.0f},
         {-598.0f, 1.39f, -600.0f},
         {-600.0f, 0.95f, -600.0f}},
        {"raised and far", {0.0f, 6.0f, 0.8f}, {-600.0f, 3.07f, -594.0f}, {-600.0f, 1.75f, -600.0f}},
        {"lowered and near",
         {3.1415927f, 1.8f, -0.6f},
         {-600.0f, 0.746f, -601.8f},
         {-600.0f, 0.35f, -600.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_near(doll_eye(c.view), c.eye);
        expect_near(doll_look_at(c.view), c.look_at);
    }
}

TEST(DollCamera, TheInitialViewSeesTheModelsFront) {
    const Transform model = paperdoll_model_transform();
    expect_near(model.translation, PAPERDOLL_MODEL_AT);
    const glm::vec3 front = model.rotation * glm::vec3(0.0f, 0.0f, 1.0f); // the body models face +z
    const glm::vec3 to_camera = glm::normalize(doll_eye(DollView{}) - model.translation);
    // A dot product of 0.9 allows about 26 degrees between the model's front and the camera, which
    // leaves room for a camera that looks from above but not for one at its side or back.
    EXPECT_GT(glm::dot(front, to_camera), 0.9f);
    EXPECT_NEAR(glm::length(model.scale - glm::vec3(1.0f)), 0.0f, 1e-6f);
}

// One frame of pointer input.
struct Frame {
    // The tables below fill these members by position, so their order matters: {at, true, false,
    // true, true} is the left button held and pressed over the image. Members left out are false
    // or empty.
    std::optional<glm::vec2> cursor;
    bool left = false;
    bool right = false;
    bool over = false;
    bool pressed = false;
    bool right_pressed = false;
    std::vector<float> wheel{};
};

// The control is taken by value and returned, so a test can stop, look at the drag state and pass
// it on to another run. Without one, the run starts at the initial view.
DollControl run(const std::vector<Frame>& frames, DollControl control = {}) {
    for (const Frame& f : frames) {
        DollPointer pointer;
        pointer.cursor = f.cursor;
        pointer.left_held = f.left;
        pointer.right_held = f.right;
        pointer.over = f.over;
        pointer.pressed = f.pressed;
        pointer.right_pressed = f.right_pressed;
        pointer.wheel_y = f.wheel;
        apply_doll_pointer(control, pointer);
    }
    return control;
}

TEST(DollPointer, DragsTurnTiltAndZoomTheView) {
    const float pi = 3.1415927f;
    const float inf = std::numeric_limits<float>::infinity();
    const glm::vec2 at{200.0f, 150.0f};
    // Offsets count from the press point and not from the previous frame: moved(-40, 0) followed
    // by moved(-100, 0) is a drag of 100 px in all, in steps of 40 and 60.
    const auto moved = [&](float dx, float dy) { return std::optional<glm::vec2>(at + glm::vec2(dx, dy)); };
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        DollView view;
    };
    // The numbers behind the cases: sideways 0.02 radians per pixel, up or down 0.005 of height
    // per pixel within -0.6 to 0.8, and 0.2 of distance per wheel step within 1.8 to 6. So 40 px
    // down gives -0.2, and 5 steps back give 3.6 + 1 = 4.6. An empty view stands for the unchanged
    // initial one.
    const Case cases[] = {
        {"a left drag 100 px to the left turns by -2 radians",
         {{at, true, false, true, true}, {moved(-40, 0), true, false, false, true}, {moved(-100, 0), true}},
         {pi - 2.0f, 3.6f, 0.0f}},
        {"the first frame of a drag only records the cursor", {{at, true, false, true, true}}, {}},
        {"a left drag down 200 px stops at the lowest height",
         {{at, true, false, true, true}, {moved(0, 120), true}, {moved(0, 200), true}},
         {pi, 3.6f, -0.6f}},
        {"a left drag up tilts up to the highest height",
         {{at, true, false, true, true}, {moved(0, -400), true}},
         {pi, 3.6f, 0.8f}},
        {"a drag goes on outside the image while the button is held",
         {{at, true, false, true, true}, {moved(300, 0), true, false, false, false}},
         {pi + 6.0f, 3.6f, 0.0f}},
        {"a left press beside the image drags nothing", {{at, true}, {moved(50, 50), true}}, {}},
        {"a right drag changes only the height",
         {{at, false, true, true, false, true}, {moved(80, 40), false, true}},
         {pi, 3.6f, -0.2f}},
        {"a right drag that did not start on the image does nothing",
         {{at, false, true, true}, {moved(80, 40), false, true, true}},
         {}},
        {"after a release a new drag starts from its own press",
         {{at, true, false, true, true},
          {moved(10, 0), true},
          {moved(10, 0)},
          {moved(500, 0), true, false, true}},
         {pi + 0.2f, 3.6f, 0.0f}},
        {"a drag whose cursor leaves the window records again when it comes back",
         // The UI keeps the image pressed while the button is held, wherever the cursor goes.
         {{at, true, false, true, true},
          {std::nullopt, true, false, false, true},
          {moved(20, 0), true, false, false, true},
          {moved(30, 0), true, false, false, true}},
         {pi + 0.2f, 3.6f, 0.0f}},
        {"wheeling back 5 steps over the image zooms out by 1",
         {{at, false, false, true, false, false, {-5.0f}}},
         {pi, 4.6f, 0.0f}},
        {"every wheel message of the frame counts",
         {{at, false, false, true, false, false, {2.0f, 1.0f}}},
         {pi, 3.0f, 0.0f}},
        {"zooming out stops at 6",
         {{at, false, false, true, false, false, {-30.0f, -1.0f}}},
         {pi, 6.0f, 0.0f}},
        {"zooming in stops at 1.8", {{at, false, false, true, false, false, {40.0f}}}, {pi, 1.8f, 0.0f}},
        {"the wheel elsewhere does nothing", {{at, false, false, false, false, false, {-5.0f}}}, {}},
        {"amounts that are not numbers are skipped, and the view zooms on",
         {{at, false, false, true, false, false, {std::nanf(""), -5.0f}},
          {at, false, false, true, false, false, {-2.5f}}},
         {pi, 5.1f, 0.0f}},
        {"infinite amounts are skipped too",
         {{at, false, false, true, false, false, {-inf, 5.0f, inf}}},
         {pi, 2.6f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh control, so no drag or zoom leaks into the next.
        const DollView got = run(c.frames);
        EXPECT_NEAR(got.view_yaw, c.view.view_yaw, 1e-4f);
        EXPECT_NEAR(got.view_distance, c.view.view_distance, 1e-4f);
        EXPECT_NEAR(got.view_height, c.view.view_height, 1e-4f);
    }
}

TEST(DollPointer, KeepsTheDragStateBetweenFrames) {
    const glm::vec2 at{10.0f, 20.0f};
    DollControl control = run({{at, true, false, true, true}});
    EXPECT_TRUE(control.left_drag);
    EXPECT_EQ(control.left_last, at);
    // The button is still held, but a frame without a cursor drops the recorded point. Otherwise
    // the next cursor position would be measured against the old one and the view would jump.
    control = run({{std::nullopt, true}}, control);
    EXPECT_FALSE(control.left_drag) << "no cursor: the drag waits for it";
    EXPECT_EQ(control.left_last, glm::vec2(0.0f));
    control = run({{at, false}}, control);
    EXPECT_FALSE(control.left_drag);
    // The right button keeps its own flag and last point, so starting its drag leaves the left one
    // off.
    control = run({{at, false, true, true, false, true}}, control);
    EXPECT_TRUE(control.right_drag);
    EXPECT_FALSE(control.left_drag);
    EXPECT_EQ(control.right_last, at);
}

TEST(DollPointer, TheYawIsNotWrapped) {
    std::vector<Frame> frames{{glm::vec2(0.0f), true, false, true, true}};
    // Ten moves of 100 px turn by 2 radians each, so the yaw ends 20 radians past its start, at
    // about 23.14. Only the first frame carries the press; the later ones go on because the drag
    // is remembered.
    for (int i = 1; i <= 10; ++i) {
        frames.push_back({glm::vec2(100.0f * static_cast<float>(i), 0.0f), true});
    }
    // The wider tolerance covers the rounding that adds up over ten float additions.
    EXPECT_NEAR(run(frames).view_yaw, 3.1415927f + 20.0f, 1e-3f);
}

} // namespace
} // namespace velmora::client
