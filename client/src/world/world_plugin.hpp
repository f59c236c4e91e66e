#pragma once

#include "startup/frame_sets.hpp"
#include "world/entities/entity_systems.hpp"
#include "world/terrain/prop_systems.hpp"

#include <velmora/app/app.hpp>

namespace velmora::client {

// The 3D world of the Game state; its systems run in `FrameSet::World`.
struct WorldPlugin {
    void build(App& app) const {
        configure_frame_sets(app);
        add_entity_systems(app);
        add_prop_systems(app);
    }
};

} // namespace velmora::client
