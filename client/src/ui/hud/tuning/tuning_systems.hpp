#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// The Tune window's four systems, in `FrameSet::Hud` while in the Game state.
void add_tuning_systems(App& app);

} // namespace velmora::client
