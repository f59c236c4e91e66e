/*
 * Builds the railings of one bridge tile out of axis-aligned boxes. Each of the tile's four edges
 * is tested for water beyond it, and where there is some, two posts and a rail are pushed into the
 * caller's mesh, placed by the map heights at the edge's two corners.
 */
#include "world/terrain/bridge_railings.hpp"

#include "world/terrain/map_reads.hpp"
#include "world/terrain/terrain_mesh.hpp"

#include <algorithm>
#include <array>

namespace velmora::client {
namespace {

constexpr float kRailTopAboveDeck = 0.52f;
constexpr float kPostHalfWidth = 0.04f;
constexpr float kRailHeight = 0.1f;
constexpr float kRailHalfThickness = 0.035f;

// An edge of a tile from corner A to corner B, and the tile beyond it.
struct TileEdge {
    std::int64_t neighbour_x, neighbour_z;
    std::int64_t ax, az, bx, bz;
};

void push_railing(const MapReads& map, Mesh& mesh, const TileEdge& edge) {
    const float ha = map.height(edge.ax, edge.az);
    const float hb = map.height(edge.bx, edge.bz);
    // The rail is level even on a sloping edge, measured from the higher corner: with heights 1
    // and 2 it tops out at 2.52, and the post near the lower corner is the longer one.
    const float top = std::max(ha, hb) + kRailTopAboveDeck;
    const glm::vec2 a(static_cast<float>(edge.ax), static_cast<float>(edge.az));
    const glm::vec2 b(static_cast<float>(edge.bx), static_cast<float>(edge.bz));
    for (const float t : {1.0f / 3.0f, 2.0f / 3.0f}) {
        const glm::vec2 p = a + (b - a) * t;
        // Deck height under the post, by linear interpolation; the box starts kPostHalfWidth below
        // it, so the post's foot is sunk into the deck.
        const float hp = ha + (hb - ha) * t;
        push_box(mesh, {p.x - kPostHalfWidth, hp - kPostHalfWidth, p.y - kPostHalfWidth},
                 {p.x + kPostHalfWidth, top, p.y + kPostHalfWidth});
    }
    glm::vec3 lo(std::min(a.x, b.x), top - kRailHeight, std::min(a.y, b.y));
    glm::vec3 hi(std::max(a.x, b.x), top, std::max(a.y, b.y));
    // The edge runs along one axis; across the other the rail gets its thickness.
    if (lo.x == hi.x) {
        lo.x -= kRailHalfThickness;
        hi.x += kRailHalfThickness;
    }
    if (lo.z == hi.z) {
        lo.z -= kRailHalfThickness;
        hi.z += kRailHalfThickness;
    }
    push_box(mesh, lo, hi);
}

} // namespace

void push_bridge_railings(Mesh& mesh, std::int64_t x, std::int64_t z) {
    const MapReads map;
    const std::array<TileEdge, 4> edges{{
        {x, z - 1, x, z, x + 1, z},         // north
        {x + 1, z, x + 1, z, x + 1, z + 1}, // east
        {x, z + 1, x, z + 1, x + 1, z + 1}, // south
        {x - 1, z, x, z, x, z + 1},         // west
    }};
    for (const TileEdge& edge : edges) {
        if (map.kind(edge.neighbour_x, edge.neighbour_z) == map::TileKind::Water) {
            push_railing(map, mesh, edge);
        }
    }
}

} // namespace velmora::client
