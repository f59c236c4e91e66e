#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// The world's toon look: loads the toon shader, creates `ToonShader` and `ToonCache`, runs
// `toonify` in `FrameSet::World` on the info screen and in the game, and empties the cache when
// the game is left.
struct ToonPlugin {
    void build(App& app) const;
};

} // namespace velmora::client
