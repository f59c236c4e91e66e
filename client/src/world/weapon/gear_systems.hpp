#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// Creates the grip resources with their built-in defaults and the record of gear models that did
// not load (where they do not exist yet), and adds `worn_prune_system` and `weapon_attach_system`
// to the world's frame set twice: once running while the game is shown, once while the characters
// screen shows its preview model.
void add_gear_systems(App& app);

} // namespace velmora::client
