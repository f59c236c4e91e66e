#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// The 3D world: its resources, the assets loaded at start-up, the static scene built on every
// entry into the Game state and the teardown on every exit. Per-frame world systems join
// `FrameSet::World` through their own modules' registration calls.
struct WorldPlugin {
    void build(App& app) const;
};

} // namespace velmora::client
