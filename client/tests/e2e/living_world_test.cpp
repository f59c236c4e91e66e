// The real executable in the world under the X display against the scripted server: it walks while
// a movement key is held (the script echoes the walk in its later snapshots), a click on a monster
// targets it, and the server's attacks and experience show as arcs and rising numbers.
#include "e2e/e2e_fixture.hpp"
#include "e2e/town_square.hpp"

#include "dev/dev_switches.hpp"
#include "temp_dir.hpp"
#include "world/input/pick_math.hpp"
#include "world/input/walk_direction.hpp"

#include <velmora/script_server/script_server.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <thread>

namespace velmora::client::testing {
namespace {

using namespace std::chrono_literals;
using proto::ClientMessage;
using proto::GroundPos;
using proto::ServerMessage;
using test::TempDir;

// How far each echoed snapshot moves the own character.
constexpr int kEchoes = 10;
constexpr float kStepPerEcho = 0.6f;

using LivingWorld = DisplayTest;

TEST_F(LivingWorld, WalksWhileAKeyIsHeldAndTargetsAClickedMonster) {
    ButtonInput<KeyCode> w;
    w.press(KeyCode::W);
    const GroundPos forward =
        walk_direction(held_walk_keys(w), parse_camera_offset(process_env("VELMORA_CAM_OFF")));
    ASSERT_LT(forward.x, 0.0f) << "W walks away from the camera, which stands at +x +z";

    // The echo: the server moves the character along the requested direction, ten snapshots a second.
    script::Script steps = enter_square();
    steps.push_back(expect(ClientMessage::Move{forward}));
    GroundPos at = kStart;
    for (int i = 0; i < kEchoes; ++i) {
        at = {at.x + forward.x * kStepPerEcho, at.z + forward.z * kStepPerEcho};
        steps.push_back(script::Pause{100ms});
        steps.push_back(
            script::send(ServerMessage::WorldState{square(at, i + 1 < kEchoes ? forward : GroundPos{})}));
    }
    const GroundPos walked_to = at;
    steps.push_back(expect(ClientMessage::Move{GroundPos{}}));
    steps.push_back(
        expect(ClientMessage::SetTarget{proto::TargetType::Mob, std::to_string(kMonster), false}));
    auto server = script::ScriptServer::start(std::move(steps), script::ServerOptions{120000ms});
    ASSERT_TRUE(server) << server.error();

    TempDir folder;
    // Borderless full screen, so that window and screen pixels are the same.
    std::ofstream(folder.path() / "options.json") << R"({"fullscreen":true,"vsync":false,"frame_limit":60})";
    Program program(VELMORA_EXE, folder.path(),
                    {{"VELMORA_AUTOLOGIN", "ann:pw-9x:Hero"}, {"VELMORA_ADDR", server.value()->address()}});
    ASSERT_TRUE(program.started());

    // In the world the menu background is gone from the corner.
    ASSERT_TRUE(wait_for(
        [&](const Capture& c) {
            const Rgb8 corner = c.at(5, 5);
            return std::abs(corner.r - kBackground.r) > 6 || std::abs(corner.b - kBackground.b) > 6;
        },
        90s))
        << "the world";
    std::this_thread::sleep_for(8s); // the models load (seconds on a busy machine) and figures settle
    ASSERT_TRUE(wait_for([](const Capture&) { return true; }));
    keep("living_world.png");

    // Walk: hold W with the pointer over the window, so that the window has the keyboard.
    ASSERT_TRUE(xdotool("mousemove 960 1000"));
    ASSERT_TRUE(xdotool("keydown w"));
    std::this_thread::sleep_for(3s); // the Move goes out and the echoes come back
    ASSERT_TRUE(xdotool("keyup w"));
    std::this_thread::sleep_for(3s); // the own character glides to its last echoed place
    ASSERT_TRUE(wait_for([](const Capture&) { return true; }));
    keep("walked.png");

    // The camera followed the walk: the monster is clicked where it shows from the new place.
    const glm::vec2 before = shown_on_screen(kStart, {152.5f, 492.0f});
    const glm::vec2 after = shown_on_screen(walked_to, {152.5f, 492.0f});
    ASSERT_GT(glm::distance(before, after), 2.0f * kPickRadius) << "a click at the old place would miss";
    ASSERT_TRUE(click_at(static_cast<int>(std::lround(after.x)), static_cast<int>(std::lround(after.y))));
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(program.running());

    const script::Report report = server.value()->finish();
    EXPECT_TRUE(report.passed) << report.failure;
}

// How many pixels of `c` inside the box of `half` pixels around `centre` satisfy `match`.
int count_near(const Capture& c, glm::vec2 centre, int half, const std::function<bool(Rgb8)>& match) {
    int count = 0;
    const int cx = static_cast<int>(std::lround(centre.x));
    const int cy = static_cast<int>(std::lround(centre.y));
    for (int y = std::max(0, cy - half); y < std::min(c.height, cy + half); ++y) {
        for (int x = std::max(0, cx - half); x < std::min(c.width, cx + half); ++x) {
            count += match(c.at(x, y)) ? 1 : 0;
        }
    }
    return count;
}

bool damage_white(Rgb8 p) {
    return p.r > 235 && p.g > 235 && p.b > 235;
}
bool xp_purple(Rgb8 p) {
    // The experience number's colour (204, 77, 255), give or take its anti-aliased edge.
    return p.r > 150 && p.r < 235 && p.g < 120 && p.b > 215;
}

TEST_F(LivingWorld, TheServersAttacksShowAsArcsAndRisingNumbers) {
    // The orc, dark on the grass, so that the white damage number stands out over it.
    constexpr std::uint32_t kOrc = 17;
    constexpr GroundPos kOrcAt{157.5f, 491.0f};
    script::Script steps = enter_square();
    steps.push_back(script::Pause{10s}); // the world opens and its models load
    // The hero strikes the orc and experience rises over the hero, over and over, so that a
    // capture catches the short-lived arcs and numbers.
    for (int i = 0; i < 60; ++i) {
        steps.push_back(script::send(ServerMessage::Attack{proto::TargetType::Character, "ann:Hero",
                                                           proto::TargetType::Mob, std::to_string(kOrc), 17,
                                                           "", kStart, kOrcAt}));
        steps.push_back(script::send(ServerMessage::Xp{250, kStart}));
        steps.push_back(script::Pause{250ms});
    }
    auto server = script::ScriptServer::start(std::move(steps), script::ServerOptions{120000ms});
    ASSERT_TRUE(server) << server.error();

    TempDir folder;
    std::ofstream(folder.path() / "options.json") << R"({"fullscreen":true,"vsync":false,"frame_limit":60})";
    Program program(VELMORA_EXE, folder.path(),
                    {{"VELMORA_AUTOLOGIN", "ann:pw-9x:Hero"}, {"VELMORA_ADDR", server.value()->address()}});
    ASSERT_TRUE(program.started());

    const glm::vec2 orc_on_screen = shown_on_screen(kStart, kOrcAt);
    const glm::vec2 hero_on_screen = shown_on_screen(kStart, kStart);
    // The damage number rises over the orc, the experience over the hero.
    ASSERT_TRUE(wait_for(
        [&](const Capture& c) {
            return count_near(c, orc_on_screen, 120, damage_white) > 20 &&
                   count_near(c, hero_on_screen, 160, xp_purple) > 20;
        },
        60s))
        << "no damage or experience number in view";
    keep("attack.png");
    EXPECT_TRUE(program.running());
    (void)server.value()->finish();
}

} // namespace
} // namespace velmora::client::testing
