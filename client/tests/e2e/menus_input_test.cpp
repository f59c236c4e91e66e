// The real executable under the X display, driven the way players really click and type: taps
// shorter than a frame, double-clicks that leave a screen, keys typed faster than frames, long
// text in a single-line field, and the password panel over the character list.
#include "e2e/e2e_fixture.hpp"

#include "proto/protocol_version.hpp"
#include "temp_dir.hpp"

#include <velmora/script_server/script_server.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace velmora::client::testing {
namespace {

using namespace std::chrono_literals;
using proto::ClientMessage;
using proto::ServerMessage;
using test::TempDir;

class MenusInput : public DisplayTest {
  protected:
    // From the program's start through the intro screen's "Join Server" to the join screen.
    void go_to_join_screen(Program& program) {
        ASSERT_TRUE(program.started());
        ASSERT_TRUE(wait_for([&](const Capture& c) { return buttons(c, 240, 64).size() == 4; }, 60s))
            << "intro";
        const Region join = buttons(shot, 240, 64)[0];
        ASSERT_TRUE(click_at(join.centre_x(), join.centre_y()));
        ASSERT_TRUE(wait_for([&](const Capture& c) { return fields(c).size() == 1; })) << "join screen";
    }
};

bool near(Rgb8 a, Rgb8 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// True when every pixel of the band (x0..x1) x (y0..y1) shows the menu background.
bool background_band(const Capture& c, int x0, int x1, int y0, int y1) {
    for (int y = std::max(0, y0); y <= std::min(c.height - 1, y1); ++y) {
        for (int x = std::max(0, x0); x <= std::min(c.width - 1, x1); ++x) {
            if (!near(c.at(x, y), kBackground, 3)) {
                return false;
            }
        }
    }
    return true;
}

// The text fields on screen (the character preview's frame has the fields' colour too).
std::vector<Region> text_fields(const Capture& c) {
    std::vector<Region> found = find_regions(c, kField, 3, 250, 30);
    std::erase_if(found, [](const Region& r) { return r.height > 60; });
    return found;
}

TEST_F(MenusInput, QuickTapsEachStepTheFrameLimitOnce) {
    TempDir folder;
    Program program(VELMORA_EXE, folder.path());
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(wait_for([&](const Capture& c) { return buttons(c, 240, 64).size() == 4; }, 60s)) << "intro";
    const Region settings = buttons(shot, 240, 64)[2];
    ASSERT_TRUE(click_at(settings.centre_x(), settings.centre_y()));

    ASSERT_TRUE(wait_for([&](const Capture& c) { return buttons(c, 48, 48).size() == 2; })) << "settings";
    const Region minus = buttons(shot, 48, 48)[0];
    for (int tap = 0; tap < 3; ++tap) {
        ASSERT_TRUE(tap_at(minus.centre_x(), minus.centre_y()));
        std::this_thread::sleep_for(400ms);
    }
    // Every tap stepped the limit down once (240 -> 210) and the button did not stay pressed.
    EXPECT_TRUE(wait_for(
        [&](const Capture&) {
            return test::read_file(folder.path() / "options.json").find("\"frame_limit\": 210") !=
                   std::string::npos;
        },
        5s))
        << test::read_file(folder.path() / "options.json");
    EXPECT_TRUE(find_regions(shot, kSelected, 3, 40, 40).empty()) << "the step button stays pressed";
    keep("settings_after_taps.png");
    EXPECT_TRUE(program.running());
}

TEST_F(MenusInput, DoubleClickOnBackDoesNotReachTheIntroScreen) {
    TempDir folder;
    Program program(VELMORA_EXE, folder.path());
    ASSERT_NO_FATAL_FAILURE(go_to_join_screen(program));
    const Region back = buttons(shot, 240, 64).back();

    ASSERT_TRUE(double_click_at(back.centre_x(), back.centre_y()));
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(program.running()) << "the second click quit the game";
    EXPECT_TRUE(wait_for([&](const Capture& c) {
        return buttons(c, 240, 64).size() == 4 && fields(c).empty();
    })) << "back on the intro screen";
    keep("intro_after_double_click.png");
}

TEST_F(MenusInput, LongAddressStaysOnOneLineAndFastKeysKeepTheirOrder) {
    auto server = script::ScriptServer::start(
        {script::send(ServerMessage::ConnectOk{std::string(proto::kProtocolVersion), true})},
        script::ServerOptions{std::chrono::milliseconds(120000)});
    ASSERT_TRUE(server) << server.error();
    TempDir folder;
    Program program(VELMORA_EXE, folder.path());
    ASSERT_NO_FATAL_FAILURE(go_to_join_screen(program));
    const Region field = fields(shot).front();
    ASSERT_TRUE(click_at(field.centre_x(), field.centre_y()));

    // 64 characters, the field's limit: one line inside the box, nothing above, below or beside it.
    const std::string long_address = "a-very-long-host-name.example.test.that-keeps-on-going:123456789";
    ASSERT_EQ(long_address.size(), 64u);
    ASSERT_TRUE(xdotool("type --delay 15 '" + long_address + "'"));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(wait_for([&](const Capture& c) { return fields(c).size() == 1; }));
    keep("long_address.png");
    EXPECT_TRUE(background_band(shot, field.x, field.x + field.width, field.y + field.height + 3,
                                field.y + field.height + 12))
        << "text spills below the field";
    EXPECT_TRUE(background_band(shot, field.x, field.x + field.width, field.y - 12, field.y - 3))
        << "text spills above the field";
    EXPECT_TRUE(background_band(shot, field.x + field.width + 3, field.x + field.width + 40, field.y,
                                field.y + field.height))
        << "text spills beside the field";
    ASSERT_TRUE(xdotool("key --repeat 70 --delay 4 BackSpace"));

    // Keys and text typed within one frame: "...x" + q, BackSpace, BackSpace, last digit gives the
    // address itself, which connects.
    const std::string address = server.value()->address();
    ASSERT_TRUE(type_text(address.substr(0, address.size() - 1) + "x"));
    ASSERT_TRUE(xdotool("key --delay 1 q BackSpace BackSpace " + address.substr(address.size() - 1)));
    ASSERT_TRUE(press_key("Return"));
    EXPECT_TRUE(wait_for([&](const Capture& c) { return fields(c).size() == 2; }, 15s)) << "login screen";
    const script::Report report = server.value()->finish();
    EXPECT_TRUE(report.passed) << report.failure;
}

TEST_F(MenusInput, PasswordPanelTakesEveryClickOverTheCharacterList) {
    // Names in other scripts show through the fallback font (kept as a picture).
    const proto::CharacterSummary hero{"Hero", "Warrior", 1, {}};
    const proto::CharacterSummary other{"勇者 한글 Ωμέγα", "Priest", 7, {}};
    auto server = script::ScriptServer::start(
        {script::send(ServerMessage::ConnectOk{std::string(proto::kProtocolVersion), true}),
         expect(ClientMessage::Login{"tester", "pw"}), script::send(ServerMessage::LoginOk{{}, false, 3}),
         expect(ClientMessage::ListCharacters{}),
         script::send(ServerMessage::CharacterList{{hero, other}, 3, {}})},
        script::ServerOptions{std::chrono::milliseconds(120000)});
    ASSERT_TRUE(server) << server.error();
    TempDir folder;
    Program program(VELMORA_EXE, folder.path());
    ASSERT_NO_FATAL_FAILURE(go_to_join_screen(program));
    const Region address = fields(shot).front();
    ASSERT_TRUE(click_at(address.centre_x(), address.centre_y()));
    ASSERT_TRUE(type_text(server.value()->address()));
    ASSERT_TRUE(press_key("Return"));

    ASSERT_TRUE(wait_for([&](const Capture& c) { return fields(c).size() == 2; })) << "login screen";
    const auto login_fields = fields(shot);
    ASSERT_TRUE(click_at(login_fields[0].centre_x(), login_fields[0].centre_y()));
    ASSERT_TRUE(type_text("tester"));
    ASSERT_TRUE(click_at(login_fields[1].centre_x(), login_fields[1].centre_y()));
    ASSERT_TRUE(type_text("pw"));
    ASSERT_TRUE(press_key("Return"));

    ASSERT_TRUE(wait_for([&](const Capture& c) {
        return buttons(c, 170, 48).size() == 5 && buttons(c, 400, 44).size() == 2;
    })) << "characters";
    keep("characters_two_scripts.png");
    const auto row = buttons(shot, 170, 48);
    const Region create_new = row[1];
    ASSERT_TRUE(click_at(row[3].centre_x(), row[3].centre_y())); // Password
    ASSERT_TRUE(wait_for([&](const Capture& c) { return text_fields(c).size() == 2; })) << "password panel";
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(wait_for([&](const Capture& c) { return text_fields(c).size() == 2; }));
    keep("password_panel.png");
    // The button that opened the panel is back at rest under the panel's backdrop, as its neighbour.
    EXPECT_TRUE(near(shot.at(row[3].x + 6, row[3].centre_y()), shot.at(row[0].x + 6, row[0].centre_y()), 3))
        << "the Password button stays pressed";

    // A click where "Create New" lies under the panel does nothing.
    ASSERT_TRUE(click_at(create_new.centre_x(), create_new.centre_y()));
    std::this_thread::sleep_for(1000ms);
    ASSERT_TRUE(wait_for([&](const Capture& c) { return text_fields(c).size() == 2; }));
    EXPECT_TRUE(find_regions(shot, kSelected, 3, 110, 36).empty()) << "the create screen opened";

    // The panel's own Cancel closes it.
    const auto panel_buttons = buttons(shot, 220, 40);
    ASSERT_EQ(panel_buttons.size(), 2u) << "Submit, Cancel";
    ASSERT_TRUE(click_at(panel_buttons[1].centre_x(), panel_buttons[1].centre_y()));
    EXPECT_TRUE(wait_for([&](const Capture& c) {
        return text_fields(c).empty() && buttons(c, 170, 48).size() == 5;
    })) << "back on the character list";
    const script::Report report = server.value()->finish();
    EXPECT_TRUE(report.passed) << report.failure;
}

} // namespace
} // namespace velmora::client::testing
