#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// The world's one campfire: built on entering the game, animated every frame of it in
// `FrameSet::World`.
struct CampfirePlugin {
    void build(App& app) const;
};

} // namespace velmora::client
