#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// Adds the slot systems (presses, drops, right-clicks, vendor tabs, tooltips and the held item's
// picture) in `FrameSet::Hud` while the Game state lasts. A release's drop runs after the presses
// of its frame.
void add_slot_systems(App& app);

} // namespace velmora::client
