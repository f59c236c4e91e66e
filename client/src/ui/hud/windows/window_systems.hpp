#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// Adds the window manager (`ensure_windows`), dragging, keeping windows on screen and the close
// buttons in `FrameSet::Hud` while the Game state lasts.
void add_window_systems(App& app);

} // namespace velmora::client
