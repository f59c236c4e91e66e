// The real executable under the X display against the scripted server, driven by synthetic mouse
// and keyboard input: intro, join, login, characters, create, characters, game.
#include "e2e/screen_capture.hpp"

#include "proto/frame.hpp"
#include "proto/protocol_version.hpp"
#include "temp_dir.hpp"

#include <velmora/script_server/script_server.hpp>

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

extern char** environ;

namespace velmora::client::testing {

using test::TempDir;
namespace {

using namespace std::chrono_literals;
using proto::ClientMessage;
using proto::ServerMessage;

// Screen colours as the window shows them (8-bit sRGB).
constexpr Rgb8 kBackground{26, 26, 38};
constexpr Rgb8 kButton{64, 71, 77};
constexpr Rgb8 kHovered{89, 102, 107};
constexpr Rgb8 kField{38, 38, 46};
constexpr Rgb8 kSelected{51, 153, 179};

script::Step expect(const ClientMessage& message) {
    return script::Expect{proto::encode_frame(message)};
}

// The program, started in the background and killed when the test ends.
class Program {
  public:
    Program(const std::filesystem::path& exe, const std::filesystem::path& cwd) {
        std::vector<std::string> env_text;
        for (char** e = environ; *e != nullptr; ++e) {
            env_text.emplace_back(*e);
        }
        std::vector<char*> env;
        for (auto& e : env_text) {
            env.push_back(e.data());
        }
        env.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        std::string path = exe.string();
        char* argv[] = {path.data(), nullptr};
        if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, env.data()) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    [[nodiscard]] bool started() const { return pid_ > 0; }
    [[nodiscard]] bool running() { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

  private:
    pid_t pid_ = -1;
};

class MenusFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr || !capture_display()) {
            GTEST_SKIP() << "needs an X display";
        }
        if (std::system("command -v xdotool >/dev/null") != 0) {
            GTEST_SKIP() << "needs xdotool";
        }
    }

    // Waits until `ready` holds for a fresh capture; the last capture stays in `shot`.
    bool wait_for(const std::function<bool(const Capture&)>& ready, std::chrono::seconds limit = 30s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (auto capture = capture_display()) {
                shot = std::move(*capture);
                if (ready(shot)) {
                    return true;
                }
            }
            std::this_thread::sleep_for(200ms);
        }
        keep("timed_out.png");
        return false;
    }
    std::vector<Region> buttons(const Capture& c, int width, int height) {
        // At rest or under the pointer.
        std::vector<Region> found;
        for (const Rgb8 colour : {kButton, kHovered}) {
            for (const Region& r : find_regions(c, colour, 3, width - 4, height - 4)) {
                if (r.width <= width + 4 && r.height <= height + 4) {
                    found.push_back(r);
                }
            }
        }
        std::sort(found.begin(), found.end(),
                  [](const Region& a, const Region& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        return found;
    }
    std::vector<Region> fields(const Capture& c) { return find_regions(c, kField, 3, 250, 30); }
    // Keeps a capture for the record when VELMORA_E2E_SHOTS names a folder.
    void keep(const std::string& name) {
        if (const char* dir = std::getenv("VELMORA_E2E_SHOTS")) {
            (void)shot.save_png(std::filesystem::path(dir) / name);
        }
    }

    Capture shot;
};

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
    (void)std::system("xdotool mousemove 1 1");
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
