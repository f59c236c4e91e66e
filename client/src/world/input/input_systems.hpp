#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// Registers `pick_system` and `movement_input` in `FrameSet::World` while the Game state lasts
// (picking thus follows `ui_hover_system`, which runs with the input), and creates the resources
// they use unless they exist.
void add_world_input_systems(App& app);

} // namespace velmora::client
