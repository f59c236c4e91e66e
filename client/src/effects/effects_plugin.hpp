#pragma once

#include "startup/frame_sets.hpp"

#include <velmora/app/app.hpp>

namespace velmora::client {

// The hit, heal and experience effects. Registers nothing yet: the systems come with this part of the client,
// each in `FrameSet::Effects`.
struct EffectsPlugin {
    void build(App& app) const { configure_frame_sets(app); }
};

} // namespace velmora::client
