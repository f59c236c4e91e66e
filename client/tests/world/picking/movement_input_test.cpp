// Walking keys: directions relative to the camera, one `Move` per change of direction, and keys
// left alone while a text field holds the keyboard.
#include "support/world_harness.hpp"
#include "world/input/input_resources.hpp"
#include "world/input/input_systems.hpp"
#include "world/input/walk_direction.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmora::client {
namespace {

using proto::ClientMessage;
using proto::GroundPos;

// Each component of a unit vector along a ground diagonal. One key under the default camera offset
// gives such a vector, as that offset has equal positive x and z.
constexpr float kHalfRoot2 = 0.70710678f;

// Builds the key state by hand, so the direction arithmetic can be tested without an app or a
// frame.
ButtonInput<KeyCode> holding(std::initializer_list<KeyCode> keys) {
    ButtonInput<KeyCode> input;
    for (const KeyCode key : keys) {
        input.press(key);
    }
    return input;
}

TEST(WalkDirection, KeysWalkRelativeToTheCamera) {
    struct Case {
        const char* what;
        // The array behind each list lives as long as cases, because the list is initialised in
        // place. A Case returned from a function would be left pointing at a dead array.
        std::initializer_list<KeyCode> keys;
        // From the point looked at to the camera. Only x and z steer the walk: for {0, 20, 8}, W
        // gives (0, -8) / 8 = (0, -1).
        Vec3 offset;
        GroundPos expected;
    };
    // Two held directions are added and brought back to length one: W and D give (-0.707, -0.707)
    // + (0.707, -0.707) = (0, -1.414), which becomes (0, -1). A sum of zero has no direction and
    // stays (0, 0).
    const Case cases[] = {
        {"W walks away from the camera", {KeyCode::W}, kDefaultCameraOffset, {-kHalfRoot2, -kHalfRoot2}},
        {"Up is W", {KeyCode::Up}, kDefaultCameraOffset, {-kHalfRoot2, -kHalfRoot2}},
        {"S walks toward it", {KeyCode::S}, kDefaultCameraOffset, {kHalfRoot2, kHalfRoot2}},
        {"D walks to the screen's right", {KeyCode::D}, kDefaultCameraOffset, {kHalfRoot2, -kHalfRoot2}},
        {"Left is A", {KeyCode::Left}, kDefaultCameraOffset, {-kHalfRoot2, kHalfRoot2}},
        {"W and D: the diagonal, normalised", {KeyCode::W, KeyCode::D}, kDefaultCameraOffset, {0, -1}},
        {"S and Left", {KeyCode::S, KeyCode::Left}, kDefaultCameraOffset, {0, 1}},
        {"W and S cancel", {KeyCode::W, KeyCode::S}, kDefaultCameraOffset, {0, 0}},
        {"A and Right cancel", {KeyCode::A, KeyCode::Right}, kDefaultCameraOffset, {0, 0}},
        {"a letter and its arrow count once",
         {KeyCode::W, KeyCode::Up},
         kDefaultCameraOffset,
         {-kHalfRoot2, -kHalfRoot2}},
        {"nothing held", {}, kDefaultCameraOffset, {0, 0}},
        {"camera on +z: W walks toward -z", {KeyCode::W}, {0, 20, 8}, {0, -1}},
        {"camera on +z: D walks toward +x", {KeyCode::D}, {0, 20, 8}, {1, 0}},
        {"camera on -x: W walks toward +x", {KeyCode::W}, {-3, 5, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GroundPos v = walk_direction(held_walk_keys(holding(c.keys)), c.offset);
        EXPECT_NEAR(v.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(v.z, c.expected.z, 1e-6f);
    }
}

class MovementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        add_world_input_systems(h.app);
        h.connect();
        h.enter_game();
        // Entering the game must send nothing by itself, or the exact message lists in the tests
        // would start with a stray entry.
        EXPECT_TRUE(h.sent().empty());
    }
    // The key stays down in later frames until release() is called, so calls add up to a chord.
    void hold(KeyCode key) {
        h.res<ButtonInput<KeyCode>>().press(key);
        h.frame();
    }
    void release(KeyCode key) {
        h.res<ButtonInput<KeyCode>>().release(key);
        h.frame();
    }
    static ClientMessage move(float x, float z) { return ClientMessage::Move{GroundPos{x, z}}; }

    testing::WorldHarness h;
};

// sent() hands over what has gathered since the last call, so each check sees only the messages of
// the steps just before it.
TEST_F(MovementTest, SendsOneMoveWhenTheDirectionChangesAndNoneWhileItStays) {
    hold(KeyCode::W);
    EXPECT_EQ(h.sent(), std::vector{move(-kHalfRoot2, -kHalfRoot2)});
    h.frame();
    h.frame();
    EXPECT_TRUE(h.sent().empty()) << "held, unchanged";
    hold(KeyCode::D);
    EXPECT_EQ(h.sent(), std::vector{move(0, -1)});
    // D is still down, so the direction turns from (0, -1) to D alone.
    release(KeyCode::W);
    EXPECT_EQ(h.sent(), std::vector{move(kHalfRoot2, -kHalfRoot2)});
    hold(KeyCode::A);
    EXPECT_EQ(h.sent(), std::vector{move(0, 0)}) << "A and D cancel: one stop";
    // Two frames pass before the next check: the first leaves A alone, the second leaves no key,
    // hence two messages in that order.
    release(KeyCode::D);
    release(KeyCode::A);
    EXPECT_EQ(h.sent(), (std::vector{move(-kHalfRoot2, kHalfRoot2), move(0, 0)})) << "A alone, then standing";
    EXPECT_EQ(h.res<MoveInput>(), (MoveInput{0, 0}));
}

TEST_F(MovementTest, WalksRelativeToTheCameraOffsetOfItsResource) {
    // The camera stands at -x: W walks toward +x.
    h.res<CameraOffset>().value = {-8.0f, 20.0f, 0.0f};
    hold(KeyCode::W);
    EXPECT_EQ(h.sent(), std::vector{move(1, 0)});
}

TEST_F(MovementTest, OppositeKeysFromStandingSendNothing) {
    // Pressed without a frame, so W and S are first seen together. Using hold() here would send a
    // Move for W alone.
    h.res<ButtonInput<KeyCode>>().press(KeyCode::W);
    hold(KeyCode::S);
    EXPECT_TRUE(h.sent().empty());
}

TEST_F(MovementTest, ACapturedKeyboardStopsAWalkOnceAndThenIgnoresTheKeys) {
    hold(KeyCode::W);
    EXPECT_EQ(h.sent().size(), 1u);
    // Capture counts as no direction, so the walk changes to (0, 0) and that change is sent once.
    h.res<KeyboardCaptured>().captured = true;
    h.frame();
    EXPECT_EQ(h.sent(), std::vector{move(0, 0)});
    // The keys still go down in the button state while captured; only their effect on walking is
    // withheld.
    hold(KeyCode::D);
    hold(KeyCode::S);
    h.frame();
    EXPECT_TRUE(h.sent().empty()) << "typing letters walks nowhere";
    EXPECT_EQ(h.res<MoveInput>(), (MoveInput{0, 0}));

    // No key changes here. The held keys are read afresh: W and S cancel, and D remains.
    h.res<KeyboardCaptured>().captured = false;
    h.frame();
    EXPECT_EQ(h.sent(), std::vector{move(kHalfRoot2, -kHalfRoot2)}) << "W, D and S still held: D walks";
}

// The direction was zero before the capture and stays zero, so there is no change to report, not
// even a stop.
TEST_F(MovementTest, ACapturedKeyboardWhileStandingSendsNothing) {
    h.res<KeyboardCaptured>().captured = true;
    hold(KeyCode::W);
    h.frame();
    EXPECT_TRUE(h.sent().empty());
}

TEST_F(MovementTest, WalksOnlyInTheGameState) {
    h.res<NextState<AppState>>().set(AppState::Characters);
    // Lets the state change take effect before the key goes down.
    h.frame();
    hold(KeyCode::W);
    EXPECT_TRUE(h.sent().empty());
}

// The frame of one Move as the protocol lays it out: a 4-byte big-endian payload length, the
// message index 11 as a one-byte varint, then x and z as little-endian 32-bit floats.
TEST_F(MovementTest, OneMoveOnTheWire) {
    // Both keys arrive in one frame, so a single Move holds the whole byte stream.
    h.res<ButtonInput<KeyCode>>().press(KeyCode::W);
    hold(KeyCode::D);
    // The payload is 1 + 4 + 4 = 9 bytes, without the prefix itself. The x must be positive zero,
    // since negative zero would end in 0x80.
    const std::vector<std::uint8_t> expected = {0x00, 0x00, 0x00, 0x09,  // payload length
                                                0x0B,                    // ClientMessage::Move
                                                0x00, 0x00, 0x00, 0x00,  // x = 0.0
                                                0x00, 0x00, 0x80, 0xBF}; // z = -1.0
    EXPECT_EQ(h.sent_bytes(), expected);
}

} // namespace
} // namespace velmora::client
