#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// Adds the mirroring of the world snapshot, the movement smoothing and the corpse systems to the
// world's frame set, running while the game is shown. Mirroring runs before smoothing.
void add_entity_systems(App& app);

} // namespace velmora::client
