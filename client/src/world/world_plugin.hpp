#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// The 3D world: its resources, the assets loaded at start-up, the static scene built on every
// entry into the Game state and the teardown on every exit. Its per-frame systems are registered
// by `add_world_systems`.
struct WorldPlugin {
    void build(App& app) const;
};

// Registers the world's per-frame systems in `FrameSet::World`, each module through its own call
// and in the client's fixed frame order: mirroring and corpses, props and house paths, the camera,
// picking and movement input, house placement, animation and gear (the last two also for the
// character screen's preview).
void add_world_systems(App& app);

} // namespace velmora::client
