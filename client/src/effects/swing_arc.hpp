#pragma once

#include <velmora/app/app.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/asset/handle.hpp>
#include <velmora/render/scene3d/mesh.hpp>

namespace velmora::client {

// The arc spans 120 degrees in 5-degree steps, between these radii, flat in the x-z plane with
// its middle on +x.
inline constexpr int SWING_ARC_STEPS = 24;
inline constexpr float SWING_ARC_DEGREES = 120.0f;
inline constexpr float SWING_ARC_INNER = 0.7f;
inline constexpr float SWING_ARC_OUTER = 1.6f;

// The one arc mesh that every swing draws.
struct SwingMesh {
    Handle<Mesh> mesh;
};

// The flat arc: per angle step an inner and an outer vertex, two triangles per segment. The
// triangles face down; the swing's material draws both sides, so the camera above sees them.
[[nodiscard]] Mesh swing_arc_mesh();

// Builds the arc once at start-up and keeps its handle in `SwingMesh`.
void init_effects(Commands commands, ResMut<Assets<Mesh>> meshes);

} // namespace velmora::client
