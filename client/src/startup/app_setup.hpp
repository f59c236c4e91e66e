#pragma once

#include "startup/startup.hpp"

#include <velmora/app/app.hpp>

#include <filesystem>

namespace velmora::client {

// The engine's default plugins: the window shell with the primary window of `window`, assets
// under `asset_dir`, scenes, the renderer and the UI toolkit (its font from the asset folder).
void add_default_plugins(App& app, const WindowSettings& window, const std::filesystem::path& asset_dir);

// Sends every log record into the crash log and, when per-system timing is switched on, adds
// the timing layer to the scheduler's spans. Only for a run whose crash log opened.
void add_crash_log_layer(App& app);

// The process status for the run loop's end: 0 for a normal end, the error's code when the
// engine gave up (no window, no GPU), so that a failed start is not reported as success.
[[nodiscard]] int exit_status(const AppExit& exit);

// The program's own plugins, in their fixed order; adding one twice stops the program.
void add_own_plugins(App& app);

} // namespace velmora::client
