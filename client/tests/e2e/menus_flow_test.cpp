// The real executable under the X display against the scripted server, driven by synthetic mouse
// and keyboard input: intro, join, login, characters, create, characters, game.
#include "e2e/e2e_fixture.hpp"

#include "proto/protocol_version.hpp"
#include "temp_dir.hpp"

#include <velmora/script_server/script_server.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace velmora::client::testing {
namespace {

using namespace std::chrono_literals;
using proto::ClientMessage;
using proto::ServerMessage;
using test::TempDir;

using MenusFlow = DisplayTest;

TEST_F(MenusFlow, IntroJoinLoginCharactersCreateCharactersGame) {
    const proto::CharacterSummary hero{"Hero", "Warrior", 1, {}};
    auto server = script::ScriptServer::start(
        {script::send(ServerMessage::ConnectOk{std::string(proto::kProtocolVersion), true}),
         expect(ClientMessage::Login{"tester", "pw 1"}), script::send(ServerMessage::LoginOk{{}, false, 3}),
         expect(ClientMessage::ListCharacters{}), script::send(ServerMessage::CharacterList{{}, 3, {}}),
         expect(ClientMessage::CreateCharacter{"Hero", "Warrior"}),
         script::send(ServerMessage::CharacterCreated{}), expect(ClientMessage::ListCharacters{}),
         script::send(ServerMessage::CharacterList{{hero}, 3, {}}),
         expect(ClientMessage::SelectCharacter{"Hero"}), script::send(ServerMessage::CharacterSelected{})},
        script::ServerOptions{std::chrono::milliseconds(180000)});
    ASSERT_TRUE(server) << server.error();

    TempDir folder;
    Program program(VELMORA_EXE, folder.path());
    ASSERT_TRUE(program.started());

    // Intro: the title above four buttons in one column, on the menu background.
    ASSERT_TRUE(wait_for([&](const Capture& c) { return buttons(c, 240, 64).size() == 4; }, 60s))
        << "intro screen";
    const auto intro = buttons(shot, 240, 64);
    for (const Region& r : intro) {
        EXPECT_EQ(r.centre_x(), intro[0].centre_x()) << "one centred column";
    }
    EXPECT_NEAR(shot.at(5, 5).r, kBackground.r, 2);
    EXPECT_NEAR(shot.at(5, 5).b, kBackground.b, 2);
    keep("intro.png");
    ASSERT_TRUE(click_at(intro[0].centre_x(), intro[0].centre_y())); // Join Server

    // Join server: default host, local server, the address field, connect, back.
    ASSERT_TRUE(wait_for([&](const Capture& c) { return fields(c).size() == 1; })) << "join screen";
    const Region address = fields(shot).front();
    ASSERT_TRUE(click_at(address.centre_x(), address.centre_y()));
    ASSERT_TRUE(type_text(server.value()->address()));
    ASSERT_TRUE(press_key("Return"));

    // Login: two fields (account, password) and the buttons.
    ASSERT_TRUE(wait_for([&](const Capture& c) { return fields(c).size() == 2; })) << "login screen";
    std::this_thread::sleep_for(500ms); // the greeting's status line
    ASSERT_TRUE(wait_for([&](const Capture& c) { return fields(c).size() == 2; }));
    keep("login.png");
    const auto login_fields = fields(shot);
    EXPECT_EQ(buttons(shot, 240, 64).size(), 3u) << "Login, Create Account, Back";
    ASSERT_TRUE(click_at(login_fields[0].centre_x(), login_fields[0].centre_y()));
    ASSERT_TRUE(type_text("tester"));
    ASSERT_TRUE(click_at(login_fields[1].centre_x(), login_fields[1].centre_y()));
    ASSERT_TRUE(type_text("pw 1"));
    ASSERT_TRUE(press_key("Return"));

    // Characters: the button row of five (no admin), the empty list and the preview frame.
    ASSERT_TRUE(wait_for([&](const Capture& c) { return buttons(c, 170, 48).size() == 5; })) << "characters";
    auto row = buttons(shot, 170, 48);
    ASSERT_TRUE(click_at(row[1].centre_x(), row[1].centre_y())); // Create New

    // Create character: the name field and three class buttons, Warrior selected.
    ASSERT_TRUE(wait_for([&](const Capture& c) {
        return fields(c).size() == 1 && !find_regions(c, kSelected, 3, 120, 40).empty();
    })) << "create screen";
    const Region name = fields(shot).front();
    ASSERT_TRUE(click_at(name.centre_x(), name.centre_y()));
    ASSERT_TRUE(type_text("Hero"));
    const auto create_buttons = buttons(shot, 240, 64);
    ASSERT_EQ(create_buttons.size(), 2u) << "Create, Back";
    ASSERT_TRUE(click_at(create_buttons[0].centre_x(), create_buttons[0].centre_y()));

    // Characters again, now with the new character's row.
    ASSERT_TRUE(wait_for([&](const Capture& c) {
        return buttons(c, 170, 48).size() == 5 && buttons(c, 400, 44).size() == 1;
    })) << "characters with one row";
    const Region hero_row = buttons(shot, 400, 44).front();
    ASSERT_TRUE(click_at(hero_row.centre_x(), hero_row.centre_y()));
    ASSERT_TRUE(wait_for([&](const Capture& c) { return !find_regions(c, kSelected, 3, 390, 40).empty(); }))
        << "selected row";
    keep("characters.png");
    EXPECT_EQ(find_regions(shot, kField, 3, 270, 270).size(), 1u) << "the preview frame beside the list";
    row = buttons(shot, 170, 48);
    ASSERT_TRUE(click_at(row[0].centre_x(), row[0].centre_y())); // Join Server

    // Game: the menu screen is gone.
    EXPECT_TRUE(wait_for([&](const Capture& c) { return buttons(c, 170, 48).empty(); })) << "game";
    keep("game.png");
    EXPECT_TRUE(program.running());

    const script::Report report = server.value()->finish();
    EXPECT_TRUE(report.passed) << report.failure;
}

} // namespace
} // namespace velmora::client::testing
