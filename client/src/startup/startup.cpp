/*
 * Prepares what the client needs before its first frame: the build id, the folder its assets are
 * read from, the start-up record and the window settings. The build id is passed in as text to the
 * title and the record, so both can show the same one.
 */
#include "startup/startup.hpp"

#include "rules/short_version.hpp"
#include "ui/screens/window_fit.hpp"
#include "version.hpp"

#include <array>
#include <fmt/format.h>
#include <system_error>

namespace velmora::client {

std::string build_id(std::string_view client_version, std::string_view shared_version) {
    return fmt::format("C{}S{}", rules::short_version(client_version), rules::short_version(shared_version));
}

std::string build_id() {
    return build_id(kClientVersion, shared_version());
}

std::string window_title(std::string_view id) {
    return fmt::format("VelmoraGame ({})", id);
}

std::filesystem::path choose_asset_dir(const std::filesystem::path& exe_dir) {
    const std::array<std::filesystem::path, 4> candidates = {
        exe_dir / "assets", exe_dir / "../../client/assets", "client/assets", "assets"};
    // The first match wins, so the order is the priority. The last two candidates are relative to
    // the working directory, not to the executable.
    for (const auto& candidate : candidates) {
        // With an error code, a path that cannot be examined is skipped instead of throwing.
        std::error_code ec;
        // Any entry named "models" counts, a file as well as a folder.
        const auto status = std::filesystem::status(candidate / "models", ec);
        if (!ec && std::filesystem::exists(status)) {
            return candidate;
        }
    }
    return "assets";
}

std::string startup_record(std::string_view id, const std::filesystem::path& exe_dir,
                           const std::filesystem::path& asset_dir) {
    return fmt::format("VelmoraGame client build {} starting\nexe_dir: {}\nasset_dir: {}\nplatform: {} {}",
                       id, exe_dir.string(), asset_dir.string(), "linux", "x86_64");
}

WindowSettings window_settings(std::string_view id, const Options& options) {
    WindowSettings settings;
    settings.title = window_title(id);
    settings.borderless_fullscreen = options.fullscreen;
    settings.vsync = options.vsync;
    // Width and height still hold their defaults here, so the minimum is worked out for 1920 by
    // 1080.
    const MenuWindowSize fit = menu_minimum_window_size({settings.width, settings.height});
    settings.min_width = fit.width;
    settings.min_height = fit.height;
    return settings;
}

} // namespace velmora::client
