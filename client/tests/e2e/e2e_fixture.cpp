/*
 * Starts the program under test as a child process and polls the X display until a test's
 * condition holds. Program keeps the child's pid, and its other methods act only while that pid is
 * positive. The DisplayTest helpers share the last capture: wait_for replaces it, and keep writes
 * it out, so a test waits before it reads or saves.
 */
#include "e2e/e2e_fixture.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace velmora::client::testing {

Program::Program(const std::filesystem::path& exe, const std::filesystem::path& cwd,
                 const std::vector<std::pair<std::string, std::string>>& extra_env) {
    std::vector<std::string> env_text;
    for (char** e = environ; *e != nullptr; ++e) {
        env_text.emplace_back(*e);
    }
    for (const auto& [name, value] : extra_env) {
        env_text.push_back(name + "=" + value);
    }
    // Pointers are taken only once env_text is complete, since a growing vector may move its
    // strings and leave earlier pointers dangling.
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
        // A failed spawn may leave the pid unspecified; -1 keeps every later signal and wait away
        // from it.
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
}

Program::~Program() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

// With WNOHANG, zero means the child has not exited; one stopped by hold() still counts as
// running.
bool Program::running() {
    return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0;
}

bool Program::hold() {
    return pid_ > 0 && ::kill(pid_, SIGSTOP) == 0;
}

bool Program::resume() {
    return pid_ > 0 && ::kill(pid_, SIGCONT) == 0;
}

void DisplayTest::SetUp() {
    if (std::getenv("DISPLAY") == nullptr || !capture_display()) {
        GTEST_SKIP() << "needs an X display";
    }
    if (std::system("command -v xdotool >/dev/null") != 0) {
        GTEST_SKIP() << "needs xdotool";
    }
    // The pointer starts in a corner, away from every button.
    (void)xdotool("mousemove 1 1");
}

// Time is checked only between captures, so a slow capture or predicate can overrun the limit.
bool DisplayTest::wait_for(const std::function<bool(const Capture&)>& ready, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (auto capture = capture_display()) {
            shot = std::move(*capture);
            if (ready(shot)) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    keep("timed_out.png");
    return false;
}

std::vector<Region> DisplayTest::buttons(const Capture& c, int width, int height) const {
    std::vector<Region> found;
    for (const Rgb8 colour : {kButton, kHovered}) {
        // Sizes may differ by 4 pixels either way: 240 x 64 accepts widths 236 to 244 and heights
        // 60 to 68.
        for (const Region& r : find_regions(c, colour, 3, width - 4, height - 4)) {
            if (r.width <= width + 4 && r.height <= height + 4) {
                found.push_back(r);
            }
        }
    }
    // Each colour was searched separately, so without sorting a hovered button would come last
    // whatever its place.
    std::sort(found.begin(), found.end(),
              [](const Region& a, const Region& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return found;
}

std::vector<Region> DisplayTest::fields(const Capture& c) const {
    return find_regions(c, kField, 3, 250, 30);
}

void DisplayTest::keep(const std::string& name) const {
    if (const char* dir = std::getenv("VELMORA_E2E_SHOTS")) {
        (void)shot.save_png(std::filesystem::path(dir) / name);
    }
}

} // namespace velmora::client::testing
