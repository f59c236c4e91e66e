#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// The ring under the player's target: built on every entry into the game, moved and coloured in
// the world's frame set while the game is shown.
struct TargetRingPlugin {
    void build(App& app) const;
};

} // namespace velmora::client
