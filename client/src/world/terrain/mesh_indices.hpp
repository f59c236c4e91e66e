#pragma once

#include <velmora/render/scene3d/mesh.hpp>

#include <cstdint>
#include <vector>

namespace velmora::client {

// The mesh's 32-bit index list, made so first: 16-bit indices are widened, and a mesh without
// indices gets the ones that draw its existing vertices in order.
[[nodiscard]] std::vector<std::uint32_t>& indices32(Mesh& mesh);

} // namespace velmora::client
