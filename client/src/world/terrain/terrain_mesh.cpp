#include "world/terrain/terrain_mesh.hpp"

#include "world/terrain/bridge_railings.hpp"
#include "world/terrain/map_reads.hpp"
#include "world/terrain/mesh_indices.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace velmora::client {
namespace {

using map::TileKind;

constexpr float kPlankRepeatTiles = 3.0f;

// The first tile of a chunk along one axis; 64-bit so that no chunk number overflows.
std::int64_t chunk_origin(std::int32_t chunk) {
    return static_cast<std::int64_t>(chunk) * TERRAIN_CHUNK_TILES;
}

bool fits_i32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// Paved tiles are drawn as paths whatever the map holds there.
TileKind effective_kind(const MapReads& map, std::int64_t x, std::int64_t z, const TileSet& paved) {
    if (!paved.empty() && fits_i32(x) && fits_i32(z) &&
        paved.contains(TilePos{static_cast<std::int32_t>(x), static_cast<std::int32_t>(z)})) {
        return TileKind::Path;
    }
    return map.kind(x, z);
}

// Visits the chunk's tiles of `kind` row by row (z, then x within the row).
template <class Visit>
void for_each_tile_of_kind(const MapReads& map, std::int32_t cx, std::int32_t cz, TileKind kind,
                           const TileSet& paved, Visit&& visit) {
    const std::int64_t x0 = chunk_origin(cx);
    const std::int64_t z0 = chunk_origin(cz);
    for (std::int64_t z = z0; z < z0 + TERRAIN_CHUNK_TILES; ++z) {
        for (std::int64_t x = x0; x < x0 + TERRAIN_CHUNK_TILES; ++x) {
            if (effective_kind(map, x, z, paved) == kind) {
                visit(x, z);
            }
        }
    }
}

// Flat shading: one normal for the whole tile, from both of its triangles.
glm::vec3 tile_normal(const std::array<glm::vec3, 4>& p) {
    const glm::vec3 n = glm::cross(p[2] - p[0], p[1] - p[0]) + glm::cross(p[3] - p[0], p[2] - p[0]);
    const float inverse_length = 1.0f / std::sqrt(glm::dot(n, n));
    if (!std::isfinite(inverse_length) || !(inverse_length > 0.0f)) {
        return {0.0f, 1.0f, 0.0f};
    }
    return n * inverse_length;
}

// Each tile shows the whole texture turned by (x xor 3z) mod 4 quarter turns, which breaks up
// visible repetition.
void push_turned_uvs(Mesh& mesh, std::int64_t x, std::int64_t z) {
    static constexpr std::array<glm::vec2, 4> corners{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    const auto turn =
        static_cast<std::size_t>((static_cast<std::uint64_t>(x) ^ (static_cast<std::uint64_t>(z) * 3u)) & 3u);
    for (std::size_t i = 0; i < 4; ++i) {
        mesh.uvs.push_back(corners[(turn + i) & 3u]);
    }
}

// Wood tiles in a straight line through (x, z) along (dx, dz), the tile itself included.
std::int64_t wood_run(const MapReads& map, std::int64_t x, std::int64_t z, std::int64_t dx, std::int64_t dz) {
    std::int64_t run = 1;
    for (std::int64_t step : {std::int64_t{-1}, std::int64_t{1}}) {
        // Off the map everything is water, so every run ends within the map.
        for (std::int64_t i = step; map.kind(x + i * dx, z + i * dz) == TileKind::Wood; i += step) {
            ++run;
        }
    }
    return run;
}

// A deck runs along its longer side; a deck as wide as long runs along z when it continues
// there. Bridges are two tiles wide, so a wood neighbour along z alone does not tell.
bool bridge_runs_along_z(const MapReads& map, std::int64_t x, std::int64_t z) {
    const std::int64_t along_x = wood_run(map, x, z, 1, 0);
    const std::int64_t along_z = wood_run(map, x, z, 0, 1);
    if (along_x != along_z) {
        return along_z > along_x;
    }
    return map.kind(x, z - 1) == TileKind::Wood || map.kind(x, z + 1) == TileKind::Wood;
}

// Bridge decks: the planks run across the bridge and repeat every three tiles.
void push_plank_uvs(const MapReads& map, Mesh& mesh, std::int64_t x, std::int64_t z,
                    const std::array<glm::vec3, 4>& p) {
    const bool along_z = bridge_runs_along_z(map, x, z);
    for (const glm::vec3& v : p) {
        const glm::vec2 uv(v.x / kPlankRepeatTiles, v.z / kPlankRepeatTiles);
        mesh.uvs.push_back(along_z ? glm::vec2(uv.y, uv.x) : uv);
    }
}

void push_tile(const MapReads& map, Mesh& mesh, std::vector<std::uint32_t>& indices, std::int64_t x,
               std::int64_t z, TileKind kind) {
    const std::array<std::array<std::int64_t, 2>, 4> corners{
        {{x, z}, {x + 1, z}, {x + 1, z + 1}, {x, z + 1}}};
    std::array<glm::vec3, 4> p{};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto [vx, vz] = corners[i];
        p[i] = {static_cast<float>(vx), map.height(vx, vz), static_cast<float>(vz)};
    }
    const auto b = static_cast<std::uint32_t>(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(), p.begin(), p.end());
    mesh.normals.insert(mesh.normals.end(), 4, tile_normal(p));
    if (kind == TileKind::Wood) {
        push_plank_uvs(map, mesh, x, z, p);
    } else {
        push_turned_uvs(mesh, x, z);
    }
    indices.insert(indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
}

} // namespace

std::optional<Mesh> terrain_chunk_mesh(std::int32_t cx, std::int32_t cz, map::TileKind kind,
                                       const TileSet& paved) {
    const MapReads map;
    std::size_t tiles = 0;
    for_each_tile_of_kind(map, cx, cz, kind, paved, [&](std::int64_t, std::int64_t) { ++tiles; });
    if (tiles == 0) {
        return std::nullopt;
    }
    Mesh mesh;
    std::vector<std::uint32_t>& indices = indices32(mesh);
    mesh.positions.reserve(tiles * 4);
    mesh.normals.reserve(tiles * 4);
    mesh.uvs.reserve(tiles * 4);
    indices.reserve(tiles * 6);
    for_each_tile_of_kind(map, cx, cz, kind, paved, [&](std::int64_t x, std::int64_t z) {
        push_tile(map, mesh, indices, x, z, kind);
        if (kind == TileKind::Wood) {
            push_bridge_railings(mesh, x, z);
        }
    });
    return mesh;
}

} // namespace velmora::client
