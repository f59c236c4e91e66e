#pragma once

#include <velmora/app/app.hpp>
#include <velmora/platform/clipboard.hpp>
#include <velmora/platform/input.hpp>
#include <velmora/platform/sdl_window.hpp>
#include <velmora/platform/window.hpp>

#include <optional>
#include <string>

union SDL_Event;

namespace velmora {

// The window and input shell. Registers the input messages and resources (`ButtonInput<KeyCode>`,
// `ButtonInput<MouseButton>`, `Window`, `Clipboard`) in both modes.
//
// With a window, `App::run()` opens it before the first frame and then, every frame, collects
// SDL's events in `First` and applies `Window` changes in `Last`. If the window (or the display)
// cannot be opened, the failure is logged and printed on stderr and the process ends with status
// 1 (`exit_process_on_failure`), or `run()` returns `AppExit::error(1)` when that is off.
//
// Headless, nothing opens: `run()` runs frames until an `AppExit`, and tests may call `update()`.
struct PlatformPlugin {
    Window window;
    bool headless = false;
    bool exit_process_on_failure = true;
    // A close request from the window writes `AppExit::success()`.
    bool close_exits = true;
    void build(App& app) const;
};

// Opens the primary window now (the runner does this; tests may call it and then drive frames
// with `update()`). Returns what failed, if anything.
[[nodiscard]] std::optional<std::string> open_primary_window(App& app);

// Feeds one SDL event into the input resources and messages.
void handle_sdl_event(World& world, const SDL_Event& event);

// First-schedule system: clears the frame's input edges and drains SDL's event queue.
void collect_sdl_events(World& world);

} // namespace velmora
