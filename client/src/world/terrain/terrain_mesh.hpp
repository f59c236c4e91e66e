#pragma once

#include "map/world_map.hpp"
#include "world/terrain/tile.hpp"

#include <velmora/render/scene3d/mesh.hpp>

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::client {

// The ground is cut into chunks of 64 x 64 tiles: 5 columns along x, 9 rows along z.
inline constexpr std::int32_t TERRAIN_CHUNK_TILES = 64;
inline constexpr std::int32_t TERRAIN_CHUNK_COLUMNS = 5;
inline constexpr std::int32_t TERRAIN_CHUNK_ROWS = 9;

// Carried by every mesh entity of one terrain chunk, whatever its tile kind.
struct TerrainChunk {
    std::int32_t cx = 0;
    std::int32_t cz = 0;
    bool operator==(const TerrainChunk&) const = default;
};

// The mesh of the chunk's tiles of `kind` (paved tiles count as paths), with railings on bridge
// edges that face water; nothing when the chunk has no such tile.
[[nodiscard]] std::optional<Mesh> terrain_chunk_mesh(std::int32_t cx, std::int32_t cz, map::TileKind kind,
                                                     const TileSet& paved);

// Appends an axis-aligned box (24 vertices, 36 indices, faces outward) to a mesh with 32-bit indices.
void push_box(Mesh& mesh, const glm::vec3& min_corner, const glm::vec3& max_corner);

// The underlay is cut into pieces at most this long, so that those out of view are left out.
inline constexpr float UNDERLAY_PIECE = 64.0f;

// The plane just below the deepest sea bed (-0.8) that closes the view under the water where no
// ground lies: the sea's margin around the map, as upward quads.
[[nodiscard]] std::vector<Mesh> underlay_meshes();

} // namespace velmora::client
