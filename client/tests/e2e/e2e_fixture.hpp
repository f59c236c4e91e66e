#pragma once
// What every end-to-end test shares: the real executable started in a folder of its own, the
// screen colours it shows, and waiting for what the display shows.
#include "e2e/screen_capture.hpp"

#include "proto/client_message.hpp"
#include "proto/frame.hpp"

#include <velmora/script_server/script.hpp>

#include <gtest/gtest.h>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::client::testing {

// Screen colours as the window shows them (8-bit sRGB).
inline constexpr Rgb8 kBackground{26, 26, 38};
inline constexpr Rgb8 kButton{64, 71, 77};
inline constexpr Rgb8 kHovered{89, 102, 107};
inline constexpr Rgb8 kField{38, 38, 46};
inline constexpr Rgb8 kSelected{51, 153, 179};

// A script step that expects exactly the frame of `message`.
[[nodiscard]] inline script::Step expect(const proto::ClientMessage& message) {
    return script::Expect{proto::encode_frame(message)};
}

// The program, started in the background in `cwd` with extra environment variables, and killed
// when the test ends.
class Program {
  public:
    Program(const std::filesystem::path& exe, const std::filesystem::path& cwd,
            const std::vector<std::pair<std::string, std::string>>& extra_env = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    [[nodiscard]] bool started() const { return pid_ > 0; }
    [[nodiscard]] bool running();
    // Holds the program still (SIGSTOP) and lets it go on (SIGCONT): input that arrives meanwhile
    // waits for its next frame, as it does when a frame is slow. False when the signal failed.
    [[nodiscard]] bool hold();
    [[nodiscard]] bool resume();

  private:
    pid_t pid_ = -1;
};

// A test that reads the X display; skipped without a display or xdotool.
class DisplayTest : public ::testing::Test {
  protected:
    void SetUp() override;

    // Waits until `ready` holds for a fresh capture; the last capture stays in `shot`.
    bool wait_for(const std::function<bool(const Capture&)>& ready,
                  std::chrono::seconds limit = std::chrono::seconds(30));
    // Buttons of about `width` x `height`, at rest or under the pointer, top to bottom.
    [[nodiscard]] std::vector<Region> buttons(const Capture& c, int width, int height) const;
    // The menu text fields (300 x 40).
    [[nodiscard]] std::vector<Region> fields(const Capture& c) const;
    // Keeps the last capture for the record when VELMORA_E2E_SHOTS names a folder.
    void keep(const std::string& name) const;

    Capture shot;
};

} // namespace velmora::client::testing
