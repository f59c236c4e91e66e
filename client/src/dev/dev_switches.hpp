#pragma once

#include "env/env.hpp"
#include "world/camera_offset.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::client {

// A password that is never written to a log, a file or the screen: it has no formatter and
// gives its text only through `reveal()`, for the message that carries it to the server.
class Password {
  public:
    Password() = default;
    explicit Password(std::string text) : text_(std::move(text)) {}
    [[nodiscard]] const std::string& reveal() const { return text_; }
    bool operator==(const Password&) const = default;

  private:
    std::string text_;
};

// The parsed `VELMORA_AUTOLOGIN`: "account:password[:character]".
struct AutoLoginCredentials {
    std::string account;
    Password password;
    std::string character; // empty: the first listed character, else "Prof"
    bool operator==(const AutoLoginCredentials&) const = default;
};

// None without a ":" or with an empty account; the character is everything after the second ":".
[[nodiscard]] std::optional<AutoLoginCredentials> parse_auto_login(std::string_view text);

// The server address of the automatic connect: `VELMORA_ADDR`, else "127.0.0.1:25000".
[[nodiscard]] std::string auto_login_addr(const std::optional<std::string>& addr);

// Seconds from `VELMORA_QUIT_AFTER` or `VELMORA_SCREENSHOT`; 0 (off) when absent or no number.
[[nodiscard]] float seconds_switch(const std::optional<std::string>& text);

// The start zoom from `VELMORA_ZOOM`, clamped to 0.2 .. 1.8; none when absent or no number.
[[nodiscard]] std::optional<float> zoom_switch(const std::optional<std::string>& text);

// `VELMORA_CAM_OFF`: pieces split at ",", each trimmed and read as a number; pieces that are no
// number are dropped; exactly three numbers with a horizontal part (x or z not 0) give the offset,
// anything else the default.
[[nodiscard]] Vec3 parse_camera_offset(const std::optional<std::string>& text);

// HUD windows named by `VELMORA_OPEN` ("inventory", "player", "admin", comma-separated).
struct OpenWindows {
    bool inventory = false;
    bool player = false;
    bool admin = false;
    bool operator==(const OpenWindows&) const = default;
};
[[nodiscard]] OpenWindows parse_open_windows(std::string_view text);

} // namespace velmora::client
