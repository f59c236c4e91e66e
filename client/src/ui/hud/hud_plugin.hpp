#pragma once

#include "startup/frame_sets.hpp"

#include <velmora/app/app.hpp>

namespace velmora::client {

// The play-time user interface. Registers nothing yet: the systems come with this part of the client,
// each in `FrameSet::Hud`.
struct HudPlugin {
    void build(App& app) const { configure_frame_sets(app); }
};

} // namespace velmora::client
