#pragma once

#include "options/options.hpp"
#include "startup/startup.hpp"

#include <velmora/app/app.hpp>
#include <velmora/ui/ui_plugin.hpp>

#include <filesystem>

namespace velmora::client {

// The engine's default plugins: the window shell with the primary window of `window` (no window at
// all when `headless`), assets under `asset_dir`, scenes, the renderer with its 3D passes and the
// UI toolkit (its font from the asset folder).
void add_default_plugins(App& app, const WindowSettings& window, const std::filesystem::path& asset_dir,
                         bool headless = false);

// The UI fonts in the asset folder: the default font and the fallbacks for the scripts it lacks.
[[nodiscard]] ui::UiSettings ui_font_settings(const std::filesystem::path& asset_dir);

// Sends every log record into the crash log and, when per-system timing is switched on, adds
// the timing layer to the scheduler's spans. Only for a run whose crash log opened.
void add_crash_log_layer(App& app);

// The process status for the run loop's end: 0 for a normal end, the error's code when the
// engine gave up (no window, no GPU), so that a failed start is not reported as success.
[[nodiscard]] int exit_status(const AppExit& exit);

// The program's own plugins, in their fixed order; adding one twice stops the program.
void add_own_plugins(App& app);

// What `main` settles before the application exists.
struct ClientSetup {
    WindowSettings window;
    std::filesystem::path asset_dir;
    Options options;
    // The crash log opened: log records and system timings go into it too.
    bool crash_log = false;
    // No window: for tests of the assembly.
    bool headless = false;
};

// Builds the application `main` runs: the engine's plugins, the screen state, the shared
// resources and the options, the own plugins, the network systems and `frame_limiter`.
void assemble_client(App& app, ClientSetup setup);

} // namespace velmora::client
