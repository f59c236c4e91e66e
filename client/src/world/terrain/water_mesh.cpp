#include "world/terrain/map_reads.hpp"
#include "world/terrain/water.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace velmora::client {
namespace {

constexpr float kUvPerUnit = 0.14285715f; // one texture repeat every 7 units
constexpr std::int32_t kColumns = (map::kMapWidth + 2 * SEA_MARGIN) / WATER_CELL;
constexpr std::int32_t kRows = (map::kMapHeight + 2 * SEA_MARGIN) / WATER_CELL;
constexpr std::int32_t kChunkColumns = (kColumns + WATER_CHUNK_CELLS - 1) / WATER_CHUNK_CELLS;
constexpr std::int32_t kChunkRows = (kRows + WATER_CHUNK_CELLS - 1) / WATER_CHUNK_CELLS;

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

// The quad from corner (x0, z0) to (x1, z1), in world units.
void push_quad(Mesh& mesh, std::vector<std::uint32_t>& indices, float x0, float z0, float x1, float z1) {
    const auto b = static_cast<std::uint32_t>(mesh.positions.size());
    for (const glm::vec2 corner :
         {glm::vec2(x0, z0), glm::vec2(x1, z0), glm::vec2(x1, z1), glm::vec2(x0, z1)}) {
        mesh.positions.emplace_back(corner.x, 0.0f, corner.y);
        mesh.normals.emplace_back(0.0f, 1.0f, 0.0f);
        mesh.uvs.push_back(corner * kUvPerUnit);
    }
    indices.insert(indices.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
}

// The wet cells of one chunk, row by row; cells beyond the sea's edge are dry.
class ChunkCells {
  public:
    ChunkCells(const MapReads& map, std::int32_t chunk_x, std::int32_t chunk_z)
        : first_column_(chunk_x * WATER_CHUNK_CELLS), first_row_(chunk_z * WATER_CHUNK_CELLS) {
        for (std::int32_t r = 0; r < WATER_CHUNK_CELLS; ++r) {
            for (std::int32_t c = 0; c < WATER_CHUNK_CELLS; ++c) {
                const std::int32_t column = first_column_ + c, row = first_row_ + r;
                open_[index(c, r)] =
                    column < kColumns && row < kRows && cell_is_wet(map, world_x(column), world_z(row));
            }
        }
    }

    // Covers the wet cells with rectangles, each grown first along the row, then over the rows
    // below for as long as they are wet across its whole width.
    void cover(Mesh& mesh, std::vector<std::uint32_t>& indices) {
        for (std::int32_t r = 0; r < WATER_CHUNK_CELLS; ++r) {
            for (std::int32_t c = 0; c < WATER_CHUNK_CELLS; ++c) {
                if (!open_[index(c, r)]) {
                    continue;
                }
                std::int32_t width = 1;
                while (c + width < WATER_CHUNK_CELLS && open_[index(c + width, r)]) {
                    ++width;
                }
                std::int32_t height = 1;
                while (r + height < WATER_CHUNK_CELLS && row_open(c, width, r + height)) {
                    ++height;
                }
                for (std::int32_t rr = r; rr < r + height; ++rr) {
                    std::fill_n(open_.begin() + index(c, rr), width, false);
                }
                push_quad(mesh, indices, static_cast<float>(world_x(first_column_ + c)),
                          static_cast<float>(world_z(first_row_ + r)),
                          static_cast<float>(world_x(first_column_ + c + width)),
                          static_cast<float>(world_z(first_row_ + r + height)));
            }
        }
    }

  private:
    static std::size_t index(std::int32_t c, std::int32_t r) {
        return static_cast<std::size_t>(r) * WATER_CHUNK_CELLS + static_cast<std::size_t>(c);
    }
    static std::int32_t world_x(std::int32_t column) { return column * WATER_CELL - SEA_MARGIN; }
    static std::int32_t world_z(std::int32_t row) { return row * WATER_CELL - SEA_MARGIN; }
    bool row_open(std::int32_t c, std::int32_t width, std::int32_t r) const {
        return std::all_of(open_.begin() + index(c, r), open_.begin() + index(c + width, r),
                           [](bool open) { return open; });
    }

    std::int32_t first_column_, first_row_;
    // Wet and not covered yet.
    std::array<bool, WATER_CHUNK_CELLS * WATER_CHUNK_CELLS> open_{};
};

} // namespace

std::vector<Mesh> water_meshes() {
    const MapReads map;
    std::vector<Mesh> chunks;
    for (std::int32_t cz = 0; cz < kChunkRows; ++cz) {
        for (std::int32_t cx = 0; cx < kChunkColumns; ++cx) {
            Mesh mesh;
            std::vector<std::uint32_t> indices;
            ChunkCells(map, cx, cz).cover(mesh, indices);
            if (indices.empty()) {
                continue;
            }
            mesh.indices = std::move(indices);
            chunks.push_back(std::move(mesh));
        }
    }
    return chunks;
}

} // namespace velmora::client
