#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace velmora::client {

// A world axis, naming which coordinate of a position a texture axis follows.
enum class Axis : std::uint8_t { X = 0, Y = 1, Z = 2 };

// One texture repeat every three world units, as on the bridge decks (1/3 as a 32-bit float).
inline constexpr float BOX_UV_SCALE = 0.33333334f;

// Appends one texture coordinate per corner, in corner order: (p[u], p[v]) scaled by BOX_UV_SCALE.
void box_face_uvs(std::vector<glm::vec2>& uvs, const std::array<glm::vec3, 4>& corners, Axis u, Axis v);

} // namespace velmora::client
