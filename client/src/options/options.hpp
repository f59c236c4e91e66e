#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::client {

// The user's persisted settings (resource).
struct Options {
    bool fullscreen = false;
    bool vsync = false;
    std::uint32_t frame_limit = 240;
    bool remember_name = false;
    std::string saved_name;

    bool operator==(const Options&) const = default;
};

// The settings file in the current folder.
inline constexpr std::string_view kOptionsFile = "options.json";

// Parses the text of a settings file strictly; none on any violation (then every field takes
// its default, never a mix).
[[nodiscard]] std::optional<Options> parse_options(std::string_view text);

// The settings as pretty JSON: two-space indentation, keys in field order, no final line feed.
[[nodiscard]] std::string options_json(const Options& options);

// Reads the settings file; a missing, unreadable or invalid file gives the defaults.
[[nodiscard]] Options load_options(const std::filesystem::path& file = kOptionsFile);

// Writes the settings file through a temporary file renamed over the old one, so that a crash
// mid-save leaves either the old or the new settings. A symbolic link is written through (it stays
// a link) and a read-only file is left alone. Returns false when nothing was saved (a read-only
// file, a looping link or a failed write; the old file is then untouched); callers may ignore it.
bool save_options(const Options& options, const std::filesystem::path& file = kOptionsFile);

} // namespace velmora::client
