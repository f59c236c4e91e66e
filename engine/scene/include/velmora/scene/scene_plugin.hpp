#pragma once

#include <velmora/app/app.hpp>

namespace velmora {

// Scenes, animation and the hierarchy's derived values. Each frame: loaded `SceneRoot`s are
// spawned in `First` (after the asset loader has handed over its results); in `Last` the
// animation players advance by the frame time, then global transforms and inherited
// visibility are computed for the renderer.
struct ScenePlugin {
    void build(App& app) const;
};

} // namespace velmora
