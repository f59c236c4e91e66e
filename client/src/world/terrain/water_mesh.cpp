#include "world/terrain/map_reads.hpp"
#include "world/terrain/water.hpp"

#include <cstddef>
#include <vector>

namespace velmora::client {
namespace {

constexpr float kUvPerUnit = 0.14285715f; // one texture repeat every 7 units
constexpr std::int32_t kColumns = (map::kMapWidth + 2 * SEA_MARGIN) / WATER_CELL;
constexpr std::int32_t kRows = (map::kMapHeight + 2 * SEA_MARGIN) / WATER_CELL;

struct Cell {
    std::int32_t x, z;
};

// True when any of the cell's nine vertex heights (off the map: the sea bed's depth) lies below
// WATER_WET_BELOW; entirely dry cells would only hide under the ground.
bool cell_is_wet(const MapReads& map, std::int32_t x, std::int32_t z) {
    for (std::int32_t dz = 0; dz <= WATER_CELL; ++dz) {
        for (std::int32_t dx = 0; dx <= WATER_CELL; ++dx) {
            if (map.height(x + dx, z + dz) < WATER_WET_BELOW) {
                return true;
            }
        }
    }
    return false;
}

void push_cell(Mesh& mesh, std::vector<std::uint32_t>& indices, std::int32_t x, std::int32_t z) {
    const auto b = static_cast<std::uint32_t>(mesh.positions.size());
    const float x0 = static_cast<float>(x), z0 = static_cast<float>(z);
    const float x1 = static_cast<float>(x + WATER_CELL), z1 = static_cast<float>(z + WATER_CELL);
    for (const glm::vec2 corner :
         {glm::vec2(x0, z0), glm::vec2(x1, z0), glm::vec2(x1, z1), glm::vec2(x0, z1)}) {
        mesh.positions.emplace_back(corner.x, 0.0f, corner.y);
        mesh.normals.emplace_back(0.0f, 1.0f, 0.0f);
        mesh.uvs.push_back(corner * kUvPerUnit);
    }
    indices.insert(indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
}

} // namespace

Mesh water_mesh() {
    const MapReads map;
    // First which cells are wet, so that the mesh's lists are allocated once.
    std::vector<Cell> wet;
    wet.reserve(static_cast<std::size_t>(kColumns) * kRows);
    for (std::int32_t z = -SEA_MARGIN; z < map::kMapHeight + SEA_MARGIN; z += WATER_CELL) {
        for (std::int32_t x = -SEA_MARGIN; x < map::kMapWidth + SEA_MARGIN; x += WATER_CELL) {
            if (cell_is_wet(map, x, z)) {
                wet.push_back({x, z});
            }
        }
    }
    Mesh mesh;
    mesh.positions.reserve(wet.size() * 4);
    mesh.normals.reserve(wet.size() * 4);
    mesh.uvs.reserve(wet.size() * 4);
    std::vector<std::uint32_t> indices;
    indices.reserve(wet.size() * 6);
    for (const Cell& cell : wet) {
        push_cell(mesh, indices, cell.x, cell.z);
    }
    mesh.indices = std::move(indices);
    return mesh;
}

} // namespace velmora::client
