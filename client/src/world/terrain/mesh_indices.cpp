/*
 * Gives mesh builders one index type to append to, converting the mesh in place when it holds
 * another.
 */
#include "world/terrain/mesh_indices.hpp"

#include <numeric>
#include <variant>

namespace velmora::client {

std::vector<std::uint32_t>& indices32(Mesh& mesh) {
    if (auto* wide = std::get_if<std::vector<std::uint32_t>>(&mesh.indices)) {
        return *wide;
    }
    // Filled separately first, since emplace destroys the 16-bit list that is being read.
    std::vector<std::uint32_t> widened;
    if (const auto* narrow = std::get_if<std::vector<std::uint16_t>>(&mesh.indices)) {
        widened.assign(narrow->begin(), narrow->end());
    } else {
        widened.resize(mesh.positions.size());
        std::iota(widened.begin(), widened.end(), 0u);
    }
    return mesh.indices.emplace<std::vector<std::uint32_t>>(std::move(widened));
}

} // namespace velmora::client
