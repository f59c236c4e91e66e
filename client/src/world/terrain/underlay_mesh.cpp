#include "world/terrain/terrain_mesh.hpp"

#include "world/terrain/water.hpp"

#include <vector>

namespace velmora::client {

// A plane just below the deepest sea bed (-0.8), as wide as the sea surface, so that looking
// through the water never shows the sky.
Mesh underlay_mesh() {
    constexpr float y = -0.85f;
    constexpr auto margin = static_cast<float>(SEA_MARGIN);
    constexpr float x0 = -margin, z0 = -margin;
    constexpr float x1 = static_cast<float>(map::kMapWidth) + margin;
    constexpr float z1 = static_cast<float>(map::kMapHeight) + margin;
    Mesh mesh;
    mesh.positions = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
    mesh.normals.assign(4, {0, 1, 0});
    mesh.uvs.assign(4, {0, 0});
    mesh.indices = std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2};
    return mesh;
}

} // namespace velmora::client
