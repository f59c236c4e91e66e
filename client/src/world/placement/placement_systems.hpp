#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// Registers `placement_system` while the Game state lasts, after the HUD's input step (so after the
// world picking too): the HUD leaves Escape to a placement in progress only while it sees it active,
// so the placement may end only after the HUD has looked. Creates the resources it uses unless they
// exist.
void add_placement_systems(App& app);

} // namespace velmora::client
