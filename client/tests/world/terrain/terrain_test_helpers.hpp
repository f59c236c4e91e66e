#pragma once

#include "map/map_queries.hpp"
#include "world/terrain/terrain_mesh.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::client::test {

inline const std::vector<std::uint32_t>& indices_of(const Mesh& mesh) {
    static const std::vector<std::uint32_t> none;
    const auto* wide = std::get_if<std::vector<std::uint32_t>>(&mesh.indices);
    return wide ? *wide : none;
}

// The first vertex of tile (x, z)'s quad: four vertices at its corners in the order
// (x, z), (x+1, z), (x+1, z+1), (x, z+1). Quads and railing boxes both come in fours.
inline std::optional<std::size_t> quad_of(const Mesh& mesh, std::int32_t x, std::int32_t z) {
    const auto fx = static_cast<float>(x), fz = static_cast<float>(z);
    for (std::size_t b = 0; b + 3 < mesh.positions.size(); b += 4) {
        const auto& p = mesh.positions;
        if (p[b].x == fx && p[b].z == fz && p[b + 1].x == fx + 1 && p[b + 1].z == fz &&
            p[b + 2].x == fx + 1 && p[b + 2].z == fz + 1 && p[b + 3].x == fx && p[b + 3].z == fz + 1) {
            return b;
        }
    }
    return std::nullopt;
}

// The chunk that holds tile (x, z) of the generated map.
inline std::int32_t chunk_of(std::int32_t tile) {
    return tile / TERRAIN_CHUNK_TILES;
}

} // namespace velmora::client::test
