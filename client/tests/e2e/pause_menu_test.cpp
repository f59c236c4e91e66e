// The pause menu in the real executable in the world against the scripted server: Escape opens it,
// "Resume" closes it and nothing else happens, and "Quit Game" logs out and ends the program.
#include "e2e/e2e_fixture.hpp"
#include "e2e/town_square.hpp"

#include "temp_dir.hpp"

#include <velmora/script_server/script_server.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>
#include <vector>

namespace velmora::client::testing {
namespace {

using namespace std::chrono_literals;
using proto::ClientMessage;
using test::TempDir;

// The pause menu's five buttons, 220 x 44, top to bottom: Resume, Characters, Settings, Log Out,
// Quit Game.
constexpr int kPauseButtons = 5;

using PauseMenu = DisplayTest;

TEST_F(PauseMenu, ResumeClosesItAndQuitGameLogsOutAndEndsTheProgram) {
    script::Script steps = enter_square();
    // Resume sends nothing: the next message is the one Quit Game sends.
    steps.push_back(expect(ClientMessage::Logout{}));
    auto server = script::ScriptServer::start(std::move(steps), script::ServerOptions{120000ms});
    ASSERT_TRUE(server) << server.error();

    TempDir folder;
    std::ofstream(folder.path() / "options.json") << R"({"fullscreen":true,"vsync":false,"frame_limit":60})";
    Program program(VELMORA_EXE, folder.path(),
                    {{"VELMORA_AUTOLOGIN", "ann:pw-9x:Hero"}, {"VELMORA_ADDR", server.value()->address()}});
    ASSERT_TRUE(program.started());

    ASSERT_TRUE(wait_for(
        [&](const Capture& c) {
            const Rgb8 corner = c.at(5, 5);
            return std::abs(corner.r - kBackground.r) > 6 || std::abs(corner.b - kBackground.b) > 6;
        },
        90s))
        << "the world";
    std::this_thread::sleep_for(5s); // the models load (seconds on a busy machine)
    const auto pause_buttons = [&](const Capture& c) { return buttons(c, 220, 44); };

    ASSERT_TRUE(xdotool("mousemove 960 1000"));
    ASSERT_TRUE(press_key("Escape"));
    ASSERT_TRUE(wait_for([&](const Capture& c) { return pause_buttons(c).size() == kPauseButtons; }))
        << "the pause menu";
    keep("pause_menu.png");
    ASSERT_TRUE(click_at(pause_buttons(shot)[0].centre_x(), pause_buttons(shot)[0].centre_y()));
    ASSERT_TRUE(wait_for([&](const Capture& c) { return pause_buttons(c).empty(); })) << "Resume closes it";
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(program.running());

    ASSERT_TRUE(press_key("Escape"));
    ASSERT_TRUE(wait_for([&](const Capture& c) { return pause_buttons(c).size() == kPauseButtons; }));
    const Region quit = pause_buttons(shot)[4];
    ASSERT_TRUE(click_at(quit.centre_x(), quit.centre_y()));
    for (int i = 0; i < 100 && program.running(); ++i) {
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_FALSE(program.running()) << "Quit Game ends the program";
    const script::Report report = server.value()->finish();
    EXPECT_TRUE(report.passed) << report.failure;
}

} // namespace
} // namespace velmora::client::testing
