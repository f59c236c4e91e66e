#pragma once

#include "options/options.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velmora::client {

inline constexpr std::string_view kClientVersion = "0.0.121";

// "C{}S{}" from the client and shared-library versions, each without its leading "0.0.".
[[nodiscard]] std::string build_id(std::string_view client_version, std::string_view shared_version);
// The build id of this program.
[[nodiscard]] std::string build_id();

// "VelmoraGame ({})" with the build id.
[[nodiscard]] std::string window_title(std::string_view build_id);

// The asset folder: the first of exe_dir/"assets", exe_dir/"../../client/assets",
// "client/assets", "assets" that has a "models" entry (of any type), else "assets".
[[nodiscard]] std::filesystem::path choose_asset_dir(const std::filesystem::path& exe_dir);

// The start-up record written into the crash log.
[[nodiscard]] std::string startup_record(std::string_view build_id, const std::filesystem::path& exe_dir,
                                         const std::filesystem::path& asset_dir);

// What the primary window is opened with.
struct WindowSettings {
    std::string title;
    std::uint32_t width = 1920;
    std::uint32_t height = 1080;
    // The window may not be made smaller than this (logical pixels).
    std::uint32_t min_width = 0;
    std::uint32_t min_height = 0;
    bool borderless_fullscreen = false;
    bool vsync = false;
};

// Title and modes from the options; the minimum size is the one every menu screen fits in.
[[nodiscard]] WindowSettings window_settings(std::string_view build_id, const Options& options);

} // namespace velmora::client
