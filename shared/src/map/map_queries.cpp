/*
 * Answers point lookups on the shared map: tile kind, resource node, corner height, blended ground
 * height and paving. Coordinates are range-checked before they become a grid index, so an off-map
 * position gets a fixed answer instead of a read outside the vectors. Houses are not part of the
 * generated map, so callers pass their rectangles in.
 */
#include "map/map_queries.hpp"

#include "map/rect_math.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace velmora::map {
namespace {

constexpr bool on_map(std::int32_t x, std::int32_t z) {
    return x >= 0 && z >= 0 && x < kMapWidth && z < kMapHeight;
}

constexpr std::size_t tile_index(std::int32_t x, std::int32_t z) {
    return static_cast<std::size_t>(z) * kMapWidth + static_cast<std::size_t>(x);
}

float vertex_height_in(const WorldMap& map, std::int32_t vx, std::int32_t vz) {
    // Vertices run one past the tiles on each axis, so 320 and 576 are still valid here although
    // on_map rejects them.
    if (vx < 0 || vz < 0 || vx > kMapWidth || vz > kMapHeight) {
        return kOffMapHeight;
    }
    return map.heights[static_cast<std::size_t>(vz) * kVertexWidth + static_cast<std::size_t>(vx)];
}

} // namespace

TileKind tile_kind(std::int32_t x, std::int32_t z) {
    return on_map(x, z) ? world_map().kinds[tile_index(x, z)] : TileKind::Water;
}

NodeKind tile_node(std::int32_t x, std::int32_t z) {
    return on_map(x, z) ? world_map().nodes[tile_index(x, z)] : NodeKind::None;
}

float vertex_height(std::int32_t vx, std::int32_t vz) {
    // Off-grid answers never need the map, so they do not build it either.
    if (vx < 0 || vz < 0 || vx > kMapWidth || vz > kMapHeight) {
        return kOffMapHeight;
    }
    return vertex_height_in(world_map(), vx, vz);
}

float height_at(float x, float z) {
    // Written so that NaN fails the test too; inside these bounds the floor fits an int32 exactly.
    const bool inside =
        x >= 0.0f && x <= static_cast<float>(kMapWidth) && z >= 0.0f && z <= static_cast<float>(kMapHeight);
    if (!inside) {
        return kOffMapHeight;
    }
    const float x0 = std::floor(x);
    const float z0 = std::floor(z);
    const auto ix = static_cast<std::int32_t>(x0);
    const auto iz = static_cast<std::int32_t>(z0);
    const WorldMap& map = world_map();
    const float h00 = vertex_height_in(map, ix, iz);
    // At x = 320 this asks for vertex 321, which is off the grid and yields kOffMapHeight; fx is 0
    // there, so that value carries no weight. The z edge works the same way.
    const float h10 = vertex_height_in(map, ix + 1, iz);
    const float h01 = vertex_height_in(map, ix, iz + 1);
    const float h11 = vertex_height_in(map, ix + 1, iz + 1);
    const float fx = x - x0;
    const float fz = z - z0;
    // Bilinear blend whose weights sum to 1: fx = 0.25 and fz = 0.5 give 0.375, 0.125, 0.375 and
    // 0.125 for h00, h10, h01 and h11.
    return (h00 * (1.0f - fx)) * (1.0f - fz) + (h10 * fx) * (1.0f - fz) + ((1.0f - fx) * h01) * fz +
           (fx * h11) * fz;
}

bool tile_near_rect(const TileRect& rect, std::int32_t x, std::int32_t z) {
    return grown_by_one(rect).contains(x, z);
}

bool tile_paved(std::int32_t x, std::int32_t z, std::span<const TileRect> houses) {
    if (on_map(x, z) && tile_kind(x, z) == TileKind::Path) {
        return true;
    }
    return std::any_of(houses.begin(), houses.end(), [x, z](const TileRect& house) {
        // Ring means inside the grown rectangle but outside the house: a 2 x 3 house has a 4 x 5
        // grown area and so 14 ring tiles.
        return grown_by_one(house).contains(x, z) && !wide_bounds(house).contains(x, z);
    });
}

} // namespace velmora::map
