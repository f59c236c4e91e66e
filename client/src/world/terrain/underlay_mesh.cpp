#include "world/terrain/terrain_mesh.hpp"

#include "world/terrain/water.hpp"

#include <algorithm>
#include <vector>

namespace velmora::client {
namespace {

constexpr float kDepth = -0.85f;
constexpr auto kMargin = static_cast<float>(SEA_MARGIN);
constexpr auto kWidth = static_cast<float>(map::kMapWidth);
constexpr auto kHeight = static_cast<float>(map::kMapHeight);

// An upward quad at the underlay's depth from corner (x0, z0) to (x1, z1).
Mesh underlay_quad(float x0, float z0, float x1, float z1) {
    Mesh mesh;
    mesh.positions = {{x0, kDepth, z0}, {x1, kDepth, z0}, {x1, kDepth, z1}, {x0, kDepth, z1}};
    mesh.normals.assign(4, {0, 1, 0});
    mesh.uvs.assign(4, {0, 0});
    mesh.indices = std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2};
    return mesh;
}

// The strip from (x0, z0) to (x1, z1) in pieces at most UNDERLAY_PIECE long along its longer side.
void push_strip(std::vector<Mesh>& pieces, float x0, float z0, float x1, float z1) {
    const bool along_x = x1 - x0 >= z1 - z0;
    const float start = along_x ? x0 : z0;
    const float end = along_x ? x1 : z1;
    for (float a = start; a < end; a += UNDERLAY_PIECE) {
        const float b = std::min(a + UNDERLAY_PIECE, end);
        pieces.push_back(along_x ? underlay_quad(a, z0, b, z1) : underlay_quad(x0, a, x1, b));
    }
}

} // namespace

// The ground closes the view over the whole map, so the underlay is needed only around it, under
// the sea's margin; it reaches one unit under the map's edge so that no seam opens at the shore.
std::vector<Mesh> underlay_meshes() {
    constexpr float in = 1.0f;
    std::vector<Mesh> pieces;
    push_strip(pieces, -kMargin, -kMargin, kWidth + kMargin, in);                    // north
    push_strip(pieces, -kMargin, kHeight - in, kWidth + kMargin, kHeight + kMargin); // south
    push_strip(pieces, -kMargin, in, in, kHeight - in);                              // west
    push_strip(pieces, kWidth - in, in, kWidth + kMargin, kHeight - in);             // east
    return pieces;
}

} // namespace velmora::client
