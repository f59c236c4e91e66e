// Runs the real `velmora` executable. A copy in a temporary folder keeps its crash logs, options
// file and developer output apart from every other run.
#include "crashlog/crashlog_files.hpp"
#include "run_program.hpp"
#include "support/held_display.hpp"
#include "temp_dir.hpp"

#include <velmora/script_server/script_server.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>

namespace velmora::client {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using namespace std::chrono_literals;

class Executable : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "bin");
        std::filesystem::create_directories(dir.path() / "run");
        std::filesystem::copy_file(VELMORA_EXE, exe());
        // The build's asset folder, found beside the copy as it is beside the original.
        const auto assets = std::filesystem::path(VELMORA_EXE).parent_path() / "assets";
        if (std::filesystem::exists(assets)) {
            std::filesystem::create_directory_symlink(assets, dir.path() / "bin" / "assets");
        }
    }
    [[nodiscard]] std::filesystem::path exe() const { return dir.path() / "bin" / "velmora"; }
    [[nodiscard]] std::filesystem::path run_dir() const { return dir.path() / "run"; }
    [[nodiscard]] std::string crash_log() const {
        const auto files = crashlog::list_log_files(dir.path() / "bin" / "logs");
        return files.size() == 1 ? test::read_file(files.front())
                                 : "<" + std::to_string(files.size()) + " logs>";
    }
    // The display the program opens its window on, held for the whole run (see held_display.hpp).
    testing::HeldDisplay display;

    test::TempDir dir;
};

TEST_F(Executable, CrashTestStopsWithAPanicInTheCrashLog) {
    const auto r = testing::run_program(exe(), run_dir(), {{"VELMORA_CRASH_TEST", ""}}, 60s);
    ASSERT_FALSE(r.timed_out);
    EXPECT_TRUE(r.signaled);
    EXPECT_EQ(r.signal, SIGABRT);
    const std::string log = crash_log();
    EXPECT_THAT(log, StartsWith("\n===== PANIC =====\npanicked at "));
    EXPECT_THAT(log, HasSubstr("main.cpp:"));
    EXPECT_THAT(log, HasSubstr("crash test\n===== BACKTRACE =====\n"));
    EXPECT_THAT(log, ::testing::Not(HasSubstr("starting"))); // it stops before the start-up record
}

TEST_F(Executable, QuitAfterEndsARunWithStatusZero) {
    display = testing::HeldDisplay::connect();
    if (!display.held()) {
        GTEST_SKIP() << display.why_not();
    }
    test::write_file(run_dir() / "options.json", R"({"fullscreen":false,"vsync":false,"frame_limit":30})");
    const auto r = testing::run_program(exe(), run_dir(), {{"VELMORA_QUIT_AFTER", "1.5"}}, 120s);
    ASSERT_FALSE(r.timed_out);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    const std::string log = crash_log();
    EXPECT_THAT(log, StartsWith("VelmoraGame client build C121S57 starting\nexe_dir: " +
                                (dir.path() / "bin").string() + "\nasset_dir: "));
    EXPECT_THAT(log, HasSubstr("\nplatform: linux x86_64\n"));
    EXPECT_THAT(log, HasSubstr("[info] engine::platform: window open"));
    // The options file is read, never written, by a plain run.
    EXPECT_EQ(test::read_file(run_dir() / "options.json"),
              R"({"fullscreen":false,"vsync":false,"frame_limit":30})");
}

// The report comes after every 2 s of frame time and the run ends after 2.6 s of frame time, so
// a report is written however slow the frames are.
TEST_F(Executable, ProfilerReportsIntoProfileTxt) {
    display = testing::HeldDisplay::connect();
    if (!display.held()) {
        GTEST_SKIP() << display.why_not();
    }
    struct Case {
        const char* name;
        const char* options; // the options file, if any
    };
    const Case cases[] = {
        {"frames as fast as the default limit allows", nullptr},
        {"one frame a second", R"({"fullscreen":false,"vsync":false,"frame_limit":1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.path() / "bin" / "logs");
        std::filesystem::remove(run_dir() / "options.json");
        if (c.options != nullptr) {
            test::write_file(run_dir() / "options.json", c.options);
        }
        test::write_file(run_dir() / "profile.txt", "from an earlier run\n");
        const auto r = testing::run_program(exe(), run_dir(),
                                            {{"VELMORA_QUIT_AFTER", "2.6"}, {"VELMORA_PROFILE", "1"}}, 120s);
        ASSERT_FALSE(r.timed_out);
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, 0);
        const std::string profile = test::read_file(run_dir() / "profile.txt");
        EXPECT_THAT(profile, StartsWith("[profile] "));
        EXPECT_THAT(profile, HasSubstr(" fps "));
        // Per-system timing is on by default; which systems make the list depends on the frame speed.
        EXPECT_THAT(profile, ContainsRegex("\\[profile\\] +[0-9.]+ ms total +[0-9]+x [a-z_]+\n"));
        EXPECT_THAT(crash_log(), HasSubstr("[info] client::dev: [profile] "));
    }
}

TEST_F(Executable, AutomaticLoginAgainstTheScriptedServer) {
    display = testing::HeldDisplay::connect();
    if (!display.held()) {
        GTEST_SKIP() << display.why_not();
    }
    namespace script = velmora::script;
    using SM = proto::ServerMessage;
    // ConnectOk { "0.19.0", true }; the client's CreateAccount and Login { "ann", "pw-9x" }, the
    // character screen's ListCharacters on entry, and SelectCharacter { "Hero" }.
    const auto connect_ok = script::bytes({0, 0, 0, 9, 0, 6, '0', '.', '1', '9', '.', '0', 1});
    const auto create_account = script::bytes({0, 0, 0, 11, 1, 3, 'a', 'n', 'n', 5, 'p', 'w', '-', '9', 'x'});
    const auto login = script::bytes({0, 0, 0, 11, 0, 3, 'a', 'n', 'n', 5, 'p', 'w', '-', '9', 'x'});
    const auto list_characters = script::bytes({0, 0, 0, 1, 6});
    const auto select_hero = script::bytes({0, 0, 0, 6, 8, 4, 'H', 'e', 'r', 'o'});
    script::ServerOptions options;
    options.deadline = std::chrono::milliseconds(60000);
    auto started = script::ScriptServer::start(
        {
            script::Send{connect_ok},
            script::Expect{create_account},
            script::Expect{login},
            script::send(SM::CreateAccountFail{"Account exists"}),
            script::send(SM::LoginOk{{proto::CharacterSummary{"Hero", "Warrior", 3, {}}}, false, 3}),
            script::Expect{list_characters},
            script::Expect{select_hero},
            script::send(SM::CharacterSelected{}),
        },
        options);
    ASSERT_TRUE(started) << started.error();
    auto& server = *started.value();

    const auto r = testing::run_program(exe(), run_dir(),
                                        {{"VELMORA_AUTOLOGIN", "ann:pw-9x:Hero"},
                                         {"VELMORA_ADDR", server.address()},
                                         {"VELMORA_SCREENSHOT", "1"},
                                         {"VELMORA_QUIT_AFTER", "3"}},
                                        120s);
    const auto report = server.finish();
    ASSERT_FALSE(r.timed_out);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(report.passed) << report.failure;
    EXPECT_TRUE(report.client_closed);
    // Quitting on the timer sends no Logout: the four messages are all the server got.
    EXPECT_EQ(report.messages().size(), 4u);

    const std::string log = crash_log();
    EXPECT_THAT(log, StartsWith("VelmoraGame client build C121S57 starting\n"));
    EXPECT_THAT(log, HasSubstr("[dev] auto-connecting to " + server.address()));
    EXPECT_THAT(log, HasSubstr("[dev] screenshot -> shot.png"));
    EXPECT_THAT(test::read_file(run_dir() / "shot.png"), StartsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_THAT(log, ::testing::Not(HasSubstr("pw-9x")));
}

// A broken or hostile options file: the program neither blocks nor grows, starts with the default
// settings, says why in its log and leaves the file as it is.
TEST_F(Executable, AnOptionsFileThatIsNoSettingsFileGivesTheDefaults) {
    display = testing::HeldDisplay::connect();
    if (!display.held()) {
        GTEST_SKIP() << display.why_not();
    }
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        std::filesystem::file_type kind;
        const char* logged;
    };
    const Case cases[] = {
        {"a pipe with no writer", [](const auto& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         std::filesystem::file_type::fifo, "is a pipe, not a settings file"},
        {"a link to an endless device",
         [](const auto& file) { std::filesystem::create_symlink("/dev/zero", file); },
         std::filesystem::file_type::symlink, "is a device, not a settings file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.path() / "bin" / "logs");
        const auto file = run_dir() / "options.json";
        std::filesystem::remove(file);
        c.make(file);
        const auto r = testing::run_program(exe(), run_dir(), {{"VELMORA_QUIT_AFTER", "1"}}, 120s);
        ASSERT_FALSE(r.timed_out);
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.exit_code, 0);
        const std::string log = crash_log();
        EXPECT_THAT(log, HasSubstr(std::string("[warning] client::options: options.json ") + c.logged +
                                   "; starting with the default settings\n"));
        EXPECT_THAT(log, HasSubstr("[info] engine::platform: window open"));
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), c.kind) << "left as it is";
    }
}

} // namespace
} // namespace velmora::client
