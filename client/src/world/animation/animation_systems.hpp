#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// Adds the animations to the world's frame set: attack triggers and animation steps while the game
// is shown (the triggers first, so a hit starts its attack in the frame it arrives), and the
// animation steps also on the character screen, for its preview model.
void add_animation_systems(App& app);

} // namespace velmora::client
