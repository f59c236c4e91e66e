// The world camera: its start pose, and how it follows the own character at the zoomed offset.
#include "state/state.hpp"
#include "support/world_harness.hpp"
#include "world/camera/camera_systems.hpp"

#include <velmora/render/scene3d/camera.hpp>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <vector>

namespace velmora::client {
namespace {

// Absolute, in world units for positions. A float near 500 has steps of about 3e-5, so a much
// smaller tolerance would fail on rounding alone.
constexpr float kTolerance = 1e-4f;

void expect_near(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
    EXPECT_NEAR(actual.z, expected.z, kTolerance);
}

// Checks that `pose` stands at `position` with its forward axis (local -Z) toward `looks_at` and
// its right axis level, so the horizon stays flat.
void expect_pose(const Transform& pose, const glm::vec3& position, const glm::vec3& looks_at) {
    expect_near(pose.translation, position, "position");
    // The camera looks along its local -Z, so rotating that axis gives the view direction,
    // compared as a unit vector because the distance is already covered by the position.
    expect_near(pose.rotation * glm::vec3(0, 0, -1), glm::normalize(looks_at - position), "forward");
    const glm::vec3 right = pose.rotation * glm::vec3(1, 0, 0);
    EXPECT_NEAR(right.y, 0.0f, kTolerance) << "the right axis is level";
    // A camera rolled by 180 degrees also has a level right axis, so the sign of the up axis is
    // needed to rule that out.
    EXPECT_GT((pose.rotation * glm::vec3(0, 1, 0)).y, 0.0f) << "the up axis points up";
}

class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override { add_camera_systems(h.app); }

    // Returns the first game camera, or a default Entity if there is none. The checks are EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value. A test with
    // two game cameras cannot call this without failing.
    [[nodiscard]] Entity camera() {
        const auto* cameras = h.app.world().find_storage<GameCamera>();
        EXPECT_NE(cameras, nullptr);
        EXPECT_EQ(cameras ? cameras->size() : 0u, 1u) << "one game camera";
        return cameras && cameras->size() > 0 ? cameras->entities()[0] : Entity{};
    }
    // The reference points at the live component, so a test that compares against an earlier pose
    // must copy it first. The camera must exist and have a Transform, as the pointer is
    // dereferenced unchecked.
    [[nodiscard]] const Transform& pose() { return *h.app.world().get<Transform>(camera()); }

    testing::WorldHarness h;
};

TEST_F(CameraTest, StartsAboveTheFallbackFocusAndStaysThereOnTheMenus) {
    h.app.update();
    const Entity e = camera();
    EXPECT_NE(h.app.world().get<Camera3d>(e), nullptr);
    EXPECT_TRUE(h.app.world().get<Camera3d>(e)->active);
    EXPECT_EQ(h.app.world().get<Camera3d>(e)->target, std::nullopt) << "renders into the window";
    // The start pose is not the follow pose for the same focus: it stands at height 22 and looks
    // at the ground, while following without a character gives height 20 and looks at 0.6.
    expect_pose(pose(), {169.9f, 22.0f, 509.9f}, {160.0f, 0.0f, 500.0f});
    EXPECT_EQ(pose().scale, glm::vec3(1.0f));

    // A copy, taken before the zoom and the character are set up. Both would move the camera if
    // following ran on a menu screen.
    const Transform start = pose();
    h.res<CameraZoom>().value = 1.5f;
    h.app.world().spawn(Transform::from_xyz(1, 2, 3), LocalPlayer{});
    for (const AppState state : {AppState::Login, AppState::Characters, AppState::Settings}) {
        SCOPED_TRACE(static_cast<int>(state));
        h.res<NextState<AppState>>().set(state);
        h.app.update();
        h.app.update();
        EXPECT_EQ(pose(), start) << "no camera system runs outside the Game state";
    }
}

TEST_F(CameraTest, FollowsTheOwnCharacterAtTheZoomedOffsetOrElseTheFallbackFocus) {
    struct Case {
        const char* what;
        std::vector<glm::vec3> own_characters;
        float zoom;
        glm::vec3 position;
        glm::vec3 looks_at;
    };
    // The position is the focus plus offset (9.9, 20, 9.9) times the zoom, and the look point is
    // 0.6 above the focus. Zoomed in at 0.6 the offset is (5.94, 12, 5.94), so a character at
    // (100, 2, 200) puts the camera at (105.94, 14, 205.94). With no own character, or with two,
    // the focus is (160, 0, 500).
    const Case cases[] = {
        {"one own character", {{100, 2, 200}}, 1.0f, {109.9f, 22.0f, 209.9f}, {100, 2.6f, 200}},
        {"zoomed in", {{100, 2, 200}}, 0.6f, {105.94f, 14.0f, 205.94f}, {100, 2.6f, 200}},
        {"zoomed out", {{-40, 0, 7}}, 1.8f, {-22.18f, 36.0f, 24.82f}, {-40, 0.6f, 7}},
        {"no own character yet", {}, 1.0f, {169.9f, 20.0f, 509.9f}, {160, 0.6f, 500}},
        {"no own character, zoomed", {}, 1.5f, {174.85f, 30.0f, 514.85f}, {160, 0.6f, 500}},
        {"two marked own", {{100, 2, 200}, {5, 0, 5}}, 1.0f, {169.9f, 20.0f, 509.9f}, {160, 0.6f, 500}},
    };
    h.enter_game();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Entity> spawned;
        for (const glm::vec3& at : c.own_characters) {
            spawned.push_back(h.app.world().spawn(Transform::from_xyz(at.x, at.y, at.z), LocalPlayer{}));
        }
        // Something else in the world is not followed.
        spawned.push_back(h.app.world().spawn(Transform::from_xyz(-500, 9, -500)));
        h.res<CameraZoom>().value = c.zoom;
        h.app.update();
        expect_pose(pose(), c.position, c.looks_at);
        // A character left over from one case would make the next one see two, which switches the
        // camera to the fallback focus.
        for (const Entity e : spawned) {
            (void)h.app.world().despawn(e);
        }
    }
}

TEST_F(CameraTest, FollowsAtTheOffsetOfItsResource) {
    h.enter_game();
    EXPECT_EQ(h.res<CameraOffset>().value, (Vec3{9.9f, 20.0f, 9.9f})) << "created with the default";
    h.res<CameraOffset>().value = {-6.0f, 12.0f, 2.5f};
    h.res<CameraZoom>().value = 0.5f;
    h.app.world().spawn(Transform::from_xyz(100, 2, 200), LocalPlayer{});
    h.app.update();
    // Half of (-6, 12, 2.5) is (-3, 6, 1.25), added to (100, 2, 200). The look point keeps its 0.6
    // lift, which zoom does not scale.
    expect_pose(pose(), {97.0f, 8.0f, 201.25f}, {100, 2.6f, 200});
}

TEST_F(CameraTest, KeepsItsScaleWhileFollowing) {
    h.enter_game();
    h.app.world().get_mut<Transform>(camera())->scale = glm::vec3(2.0f, 3.0f, 4.0f);
    h.app.world().spawn(Transform::from_xyz(100, 2, 200), LocalPlayer{});
    h.app.update();
    EXPECT_EQ(pose().scale, glm::vec3(2.0f, 3.0f, 4.0f));
    // Shows that the follow did run in this frame, since an idle camera would keep its scale as
    // well.
    expect_near(pose().translation, {109.9f, 22.0f, 209.9f}, "position");
}

TEST_F(CameraTest, DoesNothingWithoutExactlyOneGameCamera) {
    h.enter_game();
    // The new camera gets a pose that following would never give it here, so any write to it shows
    // in the exact comparison below.
    const Entity second = h.app.world().spawn(GameCamera{}, Transform::from_xyz(1, 1, 1));
    h.app.world().spawn(Transform::from_xyz(100, 2, 200), LocalPlayer{});
    h.app.update();
    EXPECT_EQ(*h.app.world().get<Transform>(second), Transform::from_xyz(1, 1, 1));
}

} // namespace
} // namespace velmora::client
