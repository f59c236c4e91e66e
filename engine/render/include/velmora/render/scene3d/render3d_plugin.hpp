#pragma once

#include <velmora/app/app.hpp>

namespace velmora {

// The 3D scene inside the app: creates the mesh and material stores and the ambient light,
// and, once the renderer has started, draws every render-target camera before each frame
// (lowest order first) and the window camera (the active camera without a target) into the
// frame under the UI. Add after `RenderPlugin`; add `ScenePlugin` for transforms and scenes.
struct Render3dPlugin {
    void build(App& app) const;
};

} // namespace velmora
