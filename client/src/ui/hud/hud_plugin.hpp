#pragma once

#include "startup/frame_sets.hpp"
#include "ui/hud/ui_hover.hpp"

#include <velmora/app/app.hpp>

namespace velmora::client {

// The play-time user interface; its systems come with this part of the client, each in
// `FrameSet::Hud` unless the world needs them earlier.
struct HudPlugin {
    void build(App& app) const {
        configure_frame_sets(app);
        add_ui_hover_system(app);
    }
};

} // namespace velmora::client
