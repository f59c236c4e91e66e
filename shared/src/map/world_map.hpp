#pragma once

#include <cstdint>
#include <vector>

namespace velmora::map {

// Tiles run 0..319 along x and 0..575 along z; vertices are the tile corners 0..320 by 0..576.
inline constexpr std::int32_t kMapWidth = 320;
inline constexpr std::int32_t kMapHeight = 576;
inline constexpr std::int32_t kVertexWidth = kMapWidth + 1;
inline constexpr std::int32_t kVertexHeight = kMapHeight + 1;

// Ground height of everything off the map, and of deep water.
inline constexpr float kOffMapHeight = -0.8f;

// Ground kind of a tile; each value is also the number of its terrain material.
enum class TileKind : std::uint8_t {
    Water = 0,
    Grass = 1,
    Path = 2,
    Desert = 3,
    Beach = 4,
    Wood = 5,
    DeadGrass = 6,
    DarkMoss = 7,
    Crag = 8,
    Ash = 9,
    Snow = 10,
    Crypt = 11,
};

// Resource node standing on a tile.
enum class NodeKind : std::uint8_t { Tree = 0, Boulder = 1, None = 2 };

// Tiles x..x+w-1 by z..z+h-1.
struct TileRect {
    std::int32_t x = 0;
    std::int32_t z = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;

    friend bool operator==(const TileRect&, const TileRect&) = default;
};

// The generated world. Tile grids are indexed z * kMapWidth + x, the vertex grid vz * kVertexWidth + vx.
struct WorldMap {
    std::vector<TileKind> kinds;
    std::vector<NodeKind> nodes;
    std::vector<float> tile_heights; // per tile; the vertex heights are derived from it
    std::vector<float> heights;      // per vertex; every height query reads these
};

// Computes the whole map. Deterministic: every call gives the same grids.
[[nodiscard]] WorldMap make_map();

// The process-wide map, built on first use (concurrent first callers wait) and never changed.
[[nodiscard]] const WorldMap& world_map();

} // namespace velmora::map
