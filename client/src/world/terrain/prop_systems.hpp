#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// Creates `PropBake` and `PavedTiles` and adds `rebake_house_paths` and `merge_props` to the
// world's frame set, run only in the Game state; entering that state starts a fresh prop bake.
void add_prop_systems(App& app);

} // namespace velmora::client
