// The real executable in the world under the X display against the scripted server: the chat box
// shows the server's lines, and a line typed into the chat bar goes out as SendChat with exactly
// the typed text, also when typed faster than frames.
#include "e2e/e2e_fixture.hpp"

#include "proto/protocol_version.hpp"
#include "temp_dir.hpp"

#include <velmora/script_server/script_server.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace velmora::client::testing {
namespace {

using namespace std::chrono_literals;
using proto::ClientMessage;
using proto::ServerMessage;
using test::TempDir;

constexpr int kScreenHeight = 1080;
constexpr std::int64_t kNoon = 1'700'000'000;

// The chat log's area on a 1920 x 1080 window: 12 px from the left, 54 from the bottom, 420 x 220.
constexpr Region kChatLog{12, kScreenHeight - 54 - 220, 420, 220};
// A point of the chat bar (12 px from the left and the bottom, 420 x 36) right of its text.
constexpr int kBarX = 400;
constexpr int kBarY = kScreenHeight - 12 - 18;

// Pixels of the light chat text in the log's area.
int text_pixels(const Capture& c) {
    int count = 0;
    for (int y = kChatLog.y; y < kChatLog.y + kChatLog.height; ++y) {
        for (int x = kChatLog.x; x < kChatLog.x + kChatLog.width; ++x) {
            const Rgb8 p = c.at(x, y);
            count += p.r > 190 && p.g > 190 && p.b > 190 ? 1 : 0;
        }
    }
    return count;
}

bool bar_shown(const Capture& c) {
    const Rgb8 p = c.at(kBarX, kBarY);
    return std::abs(p.r - kField.r) <= 3 && std::abs(p.g - kField.g) <= 3 && std::abs(p.b - kField.b) <= 3;
}

proto::WorldSnapshot square() {
    proto::WorldSnapshot s;
    s.full = true;
    proto::CharacterSnapshot hero;
    hero.id = proto::character_key("ann", "Hero");
    hero.account = "ann";
    hero.name = "Hero";
    hero.class_name = "Warrior";
    hero.level = 3;
    hero.pos = {158.5f, 498.5f};
    hero.hp = 40;
    hero.max_hp = 40;
    s.characters.insert_or_assign(hero.id, hero);
    s.chat = {{"[SERVER]", "Welcome to Velmora!", kNoon}};
    return s;
}

using Chat = DisplayTest;

TEST_F(Chat, ShowsTheServersLinesAndSendsWhatIsTyped) {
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
            script::send(ServerMessage::WorldState{square()}),
            script::send(ServerMessage::Chat{"Cy", "Hello there, traveller", kNoon + 5, false}),
            expect(ClientMessage::SendChat{"hello world"}),
            script::send(ServerMessage::Chat{"Hero", "hello world", kNoon + 9, false}),
            expect(ClientMessage::SendChat{"quick brown fox"}),
            script::send(ServerMessage::Chat{"Hero", "quick brown fox", kNoon + 12, false}),
        },
        script::ServerOptions{120000ms});
    ASSERT_TRUE(server) << server.error();

    TempDir folder;
    // Borderless full screen, so that window and screen pixels are the same.
    std::ofstream(folder.path() / "options.json") << R"({"fullscreen":true,"vsync":false,"frame_limit":60})";
    Program program(VELMORA_EXE, folder.path(),
                    {{"VELMORA_AUTOLOGIN", "ann:pw-9x:Hero"}, {"VELMORA_ADDR", server.value()->address()}});
    ASSERT_TRUE(program.started());

    // Both of the server's lines show in the chat box.
    int first_lines = 0;
    ASSERT_TRUE(wait_for(
        [&](const Capture& c) {
            first_lines = text_pixels(c);
            return first_lines > 400;
        },
        90s))
        << "text pixels in the chat log: " << first_lines;
    std::this_thread::sleep_for(3s); // the world settles behind the HUD
    ASSERT_TRUE(wait_for([](const Capture&) { return true; }));
    keep("chat_welcome.png");
    EXPECT_FALSE(bar_shown(shot)) << "the chat bar is closed until Enter";

    // Enter opens the bar; the line typed into it goes out on the next Enter.
    ASSERT_TRUE(xdotool("mousemove 960 540"));
    ASSERT_TRUE(press_key("Return"));
    ASSERT_TRUE(wait_for(bar_shown, 20s)) << "Enter opens the chat bar";
    ASSERT_TRUE(type_text("hello world"));
    std::this_thread::sleep_for(3s); // the software renderer shows the typed text a second or two later
    ASSERT_TRUE(wait_for([](const Capture&) { return true; }));
    keep("chat_typing.png");
    ASSERT_TRUE(press_key("Return"));

    // The echo shows as a third line; the bar stays open for the next one.
    ASSERT_TRUE(wait_for([&](const Capture& c) { return text_pixels(c) > first_lines + 150; }, 20s))
        << "the echoed line";
    EXPECT_TRUE(bar_shown(shot));

    // A line typed faster than frames, with its Enter in the same burst.
    ASSERT_TRUE(xdotool("type --delay 1 'quick brown fox'"));
    ASSERT_TRUE(press_key("Return"));
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(wait_for([](const Capture&) { return true; }));
    keep("chat_sent.png");
    EXPECT_TRUE(program.running());

    const script::Report report = server.value()->finish();
    EXPECT_TRUE(report.passed) << report.failure;
}

} // namespace
} // namespace velmora::client::testing
