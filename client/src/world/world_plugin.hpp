#pragma once

#include "startup/frame_sets.hpp"

#include <velmora/app/app.hpp>

namespace velmora::client {

// The 3D world of the Game state. Registers nothing yet: the systems come with this part of the client,
// each in `FrameSet::World`.
struct WorldPlugin {
    void build(App& app) const { configure_frame_sets(app); }
};

} // namespace velmora::client
