#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// The hit, heal and experience effects: the arc mesh at start-up, then, in `FrameSet::Effects`
// while the game is shown, the effects spawned from this frame's requests and animated.
struct EffectsPlugin {
    void build(App& app) const;
};

} // namespace velmora::client
