/*
 * Turns the text of development switches into typed values, leaving it to the caller to look the
 * variables up. Bad input raises no error: a parser gives back a default or none, or skips the
 * piece it cannot use. The two comma-separated switches share one splitter, which passes piece
 * after piece to a callback.
 */
#include "dev/dev_switches.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace velmora::client {
namespace {

// The port of the game server when an address names none.
constexpr int kDefaultPort = 25000;

std::string_view trim(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    // This search cannot fail once the first has found a character, so `last` needs no check.
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Empty pieces are passed on too: "a,,b" gives "a", "" and "b", and an empty text gives one empty
// piece.
template <class F>
void for_each_piece(std::string_view text, char separator, F&& fn) {
    while (true) {
        const auto cut = text.find(separator);
        fn(text.substr(0, cut));
        if (cut == std::string_view::npos) {
            return;
        }
        text.remove_prefix(cut + 1);
    }
}

// Walking directions and the camera's look-at come from the offset's horizontal part, so a
// camera straight above the character would leave both undefined.
bool has_horizontal_part(const Vec3& offset) {
    return std::hypot(static_cast<double>(offset[0]), static_cast<double>(offset[2])) > 0.0;
}

} // namespace

std::optional<AutoLoginCredentials> parse_auto_login(std::string_view text) {
    const auto first = text.find(':');
    if (first == std::string_view::npos || first == 0) {
        return std::nullopt;
    }
    AutoLoginCredentials login;
    login.account = std::string(text.substr(0, first));
    const std::string_view rest = text.substr(first + 1);
    const auto second = rest.find(':');
    // Without a second ":", `second` is npos and the whole rest becomes the password. A password
    // therefore cannot hold a ":"; "acc:pw:x:y" gives the character "x:y".
    login.password = Password(std::string(rest.substr(0, second)));
    if (second != std::string_view::npos) {
        login.character = std::string(rest.substr(second + 1));
    }
    return login;
}

std::string auto_login_addr(const std::optional<std::string>& addr) {
    return addr ? *addr : fmt::format("127.0.0.1:{}", kDefaultPort);
}

float seconds_switch(const std::optional<std::string>& text) {
    if (!text) {
        return 0.0f;
    }
    return parse_strict_float(*text).value_or(0.0f);
}

std::optional<float> zoom_switch(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    const std::optional<float> value = parse_strict_float(*text);
    if (!value) {
        return std::nullopt;
    }
    return std::clamp(*value, 0.2f, 1.8f);
}

Vec3 parse_camera_offset(const std::optional<std::string>& text) {
    if (!text) {
        return kDefaultCameraOffset;
    }
    std::array<float, 3> numbers{};
    std::size_t count = 0;
    for_each_piece(*text, ',', [&](std::string_view piece) {
        if (const auto value = parse_strict_float(trim(piece))) {
            if (count < numbers.size()) {
                numbers[count] = *value;
            }
            // Counting goes on past the third number, so "1,2,3,4" ends at 4 and falls back to the
            // default instead of losing its last number.
            ++count;
        }
    });
    if (count != 3 || !has_horizontal_part(numbers)) {
        return kDefaultCameraOffset;
    }
    return numbers;
}

OpenWindows parse_open_windows(std::string_view text) {
    OpenWindows open;
    for_each_piece(text, ',', [&](std::string_view piece) {
        piece = trim(piece);
        // Names must match exactly, case included; unknown or empty pieces change nothing.
        if (piece == "inventory") {
            open.inventory = true;
        } else if (piece == "player") {
            open.player = true;
        } else if (piece == "admin") {
            open.admin = true;
        }
    });
    return open;
}

} // namespace velmora::client
