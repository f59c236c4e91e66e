#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// The Admin window's three systems, in `FrameSet::Hud` while in the Game state.
void add_admin_systems(App& app);

} // namespace velmora::client
