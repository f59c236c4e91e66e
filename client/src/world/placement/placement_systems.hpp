#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// Registers `placement_system` in `FrameSet::World` while the Game state lasts, after the world
// picking (which leaves clicks alone while placing), and creates the resources it uses unless
// they exist.
void add_placement_systems(App& app);

} // namespace velmora::client
