// The real executable in the world under the X display against the scripted server: the E key
// opens the Player window, whose doll image shows the own character in its gear.
#include "e2e/e2e_fixture.hpp"

#include "proto/protocol_version.hpp"
#include "temp_dir.hpp"

#include <velmora/script_server/script_server.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace velmora::client::testing {
namespace {

using namespace std::chrono_literals;
using proto::ClientMessage;
using proto::ServerMessage;
using test::TempDir;

// The doll image of the Player window at its default place (left 320, top 60): inside the frame's
// border, title bar and padding, beside the left slot column; 150 x 200 with a 1 px border.
constexpr int kDollLeft = 320 + 2 + 10 + 40 + 3;
constexpr int kDollTop = 60 + 2 + 28 + 10;

proto::WorldSnapshot world_with_hero() {
    proto::WorldSnapshot s;
    s.full = true;
    proto::CharacterSnapshot hero;
    hero.id = proto::character_key("ann", "Hero");
    hero.account = "ann";
    hero.name = "Hero";
    hero.class_name = "Warrior";
    hero.level = 3;
    hero.pos = {158.5f, 498.5f};
    hero.hp = 31;
    hero.max_hp = 40;
    hero.equipment.insert_or_assign("MainHand", "Sword_08");
    hero.equipment.insert_or_assign("Head", "Plate_Head_04");
    s.characters.insert_or_assign(hero.id, hero);
    return s;
}

ServerMessage::PlayerData hero_sheet() {
    ServerMessage::PlayerData data;
    data.equipment.insert_or_assign("MainHand", "Sword_08");
    data.equipment.insert_or_assign("Head", "Plate_Head_04");
    data.stats.value6 = 40;
    data.stats.value4 = 12;
    data.stats.pairs = {{1, 6}};
    data.stats.value7 = 7.36f;
    data.stats.value3 = 5;
    data.inventory.slots.resize(20);
    return data;
}

// Pixels of the doll image that are not the stage's clear colour.
int drawn_in_doll(const Capture& c) {
    int drawn = 0;
    for (int y = kDollTop + 2; y < kDollTop + 198; ++y) {
        for (int x = kDollLeft + 2; x < kDollLeft + 148; ++x) {
            const Rgb8 p = c.at(x, y);
            drawn +=
                std::abs(p.r - kField.r) > 3 || std::abs(p.g - kField.g) > 3 || std::abs(p.b - kField.b) > 3;
        }
    }
    return drawn;
}

// The doll image's frame: an area of the clear colour about as large as the image, where it belongs.
bool doll_frame_shown(const Capture& c) {
    for (const Region& r : find_regions(c, kField, 3, 100, 150)) {
        if (std::abs(r.x - kDollLeft) <= 4 && std::abs(r.y - kDollTop) <= 12 && r.width <= 152 &&
            r.height <= 202) {
            return true;
        }
    }
    return false;
}

using PlayerWindow = DisplayTest;

TEST_F(PlayerWindow, TheEKeyOpensTheWindowWithTheDollInItsGear) {
    auto server = script::ScriptServer::start(
        {
            script::send(ServerMessage::ConnectOk{std::string(proto::kProtocolVersion), true}),
            expect(ClientMessage::CreateAccount{"ann", "pw-9x"}),
            expect(ClientMessage::Login{"ann", "pw-9x"}),
            script::send(ServerMessage::CreateAccountFail{"Account exists"}),
            script::send(
                ServerMessage::LoginOk{{proto::CharacterSummary{"Hero", "Warrior", 3, {}}}, false, 3}),
            expect(ClientMessage::ListCharacters{}),
            expect(ClientMessage::SelectCharacter{"Hero"}),
            script::send(ServerMessage::CharacterSelected{}),
            script::send(ServerMessage::WorldState{world_with_hero()}),
            script::send(hero_sheet()),
        },
        script::ServerOptions{120000ms});
    ASSERT_TRUE(server) << server.error();

    TempDir folder;
    // Borderless full screen, so that window and screen pixels are the same.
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
    ASSERT_TRUE(wait_for([&](const Capture& c) { return !doll_frame_shown(c); })) << "no Player window yet";

    // The pointer over the window gives it the keyboard.
    ASSERT_TRUE(xdotool("mousemove 960 1000"));
    ASSERT_TRUE(press_key("e"));
    ASSERT_TRUE(
        wait_for([&](const Capture& c) { return doll_frame_shown(c) && drawn_in_doll(c) > 1000; }, 60s))
        << "the Player window with the doll drawn";
    std::this_thread::sleep_for(4s); // the gear models and slot pictures load
    ASSERT_TRUE(wait_for([&](const Capture& c) { return doll_frame_shown(c) && drawn_in_doll(c) > 1000; }));
    keep("player_window.png");
    EXPECT_TRUE(program.running());

    const script::Report report = server.value()->finish();
    EXPECT_TRUE(report.passed) << report.failure;
}

} // namespace
} // namespace velmora::client::testing
