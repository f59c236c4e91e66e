// A click acts on what was under the pointer when it was made, however late the frame that reads
// it comes: the real executable is held still between a click and a move, so that one frame sees
// both.
#include "e2e/e2e_fixture.hpp"

#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace velmora::client::testing {
namespace {

using namespace std::chrono_literals;
using test::TempDir;

using HeldFrameClick = DisplayTest;

// The intro screen's buttons, 240 x 64, top to bottom: Join Server, Info, Settings, Quit Game.
constexpr int kIntroButtons = 4;

TEST_F(HeldFrameClick, AClickOnSettingsThenAMoveOntoQuitOpensTheSettings) {
    TempDir folder;
    Program program(VELMORA_EXE, folder.path());
    ASSERT_TRUE(program.started());
    const auto intro_buttons = [&](const Capture& c) { return buttons(c, 240, 64); };
    ASSERT_TRUE(wait_for([&](const Capture& c) { return intro_buttons(c).size() == kIntroButtons; }, 60s))
        << "intro";
    const Region settings = intro_buttons(shot)[2];
    const Region quit = intro_buttons(shot)[3];
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(settings.centre_x()) + " " +
                        std::to_string(settings.centre_y())));
    std::this_thread::sleep_for(500ms); // the program sees the pointer over the button first

    // One held frame: the click on "Settings" and the move onto "Quit Game" arrive together.
    ASSERT_TRUE(program.hold());
    const bool clicked = xdotool("click 1 sleep 0.1 mousemove " + std::to_string(quit.centre_x()) + " " +
                                 std::to_string(quit.centre_y()) + " sleep 0.2");
    ASSERT_TRUE(program.resume());
    ASSERT_TRUE(clicked);

    EXPECT_TRUE(wait_for([&](const Capture& c) { return buttons(c, 48, 48).size() == 2; }))
        << "the settings screen";
    keep("settings_after_held_click.png");
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(program.running()) << "the click acted on Quit Game, where the pointer went afterwards";
}

} // namespace
} // namespace velmora::client::testing
