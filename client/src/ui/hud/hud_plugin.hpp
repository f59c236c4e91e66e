#pragma once

#include "state/frame_sets.hpp"

#include <velmora/app/app.hpp>

namespace velmora::client {

// The play-time user interface: the HUD's resources, its tree built on entering the Game state and
// its per-play state reset on leaving it, and its per-frame systems in `FrameSet::Hud`, each gated
// on the Game state (the click-blocking hover flag comes earlier, in `FrameSet::Input`, for the
// world's picking). The chat input joins `HudStep::Chat`, ahead of the HUD's own keys.
struct HudPlugin {
    void build(App& app) const;
};

} // namespace velmora::client
