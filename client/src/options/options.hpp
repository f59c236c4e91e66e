#pragma once

#include <cstddef>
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

// A settings file is a few hundred bytes; a larger file is none and is not read.
inline constexpr std::size_t kMaxOptionsFileBytes = 1'048'576;

// What reading the settings file at start-up gave.
struct LoadedOptions {
    Options options;
    // Why the file was left unread: it exists but is no regular file (a pipe, a device, a folder), is
    // larger than kMaxOptionsFileBytes, or cannot be read. None for a missing file (the first run) and
    // for a file read whole, valid or not.
    std::optional<std::string> refused;
};

// Reads the settings file without ever waiting: only a regular file of at most kMaxOptionsFileBytes is
// read, and anything else is left as it is. A missing, refused or invalid file gives the defaults.
[[nodiscard]] LoadedOptions load_options(const std::filesystem::path& file = kOptionsFile);

// Logs why the settings file was left unread, when it was.
void log_refused_options(const LoadedOptions& loaded);

// Writes the settings file through a temporary file renamed over the old one, so that a crash
// mid-save leaves either the old or the new settings. A symbolic link is written through (it stays
// a link) and a read-only file is left alone. Returns false when nothing was saved (a read-only
// file, a looping link or a failed write; the old file is then untouched); callers may ignore it.
bool save_options(const Options& options, const std::filesystem::path& file = kOptionsFile);

} // namespace velmora::client
