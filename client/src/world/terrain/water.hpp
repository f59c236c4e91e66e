#pragma once

#include <velmora/asset/asset_server.hpp>
#include <velmora/asset/handle.hpp>
#include <velmora/asset/image.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora::client {

// Marks the sea surface entity.
struct WaterSurface {};

// The sea surface and the plane under it reach this many units beyond the map on every side.
inline constexpr std::int32_t SEA_MARGIN = 12;
// The sea is built from square cells of this side.
inline constexpr std::int32_t WATER_CELL = 2;
// A cell is drawn when any of its vertex heights lies below this.
inline constexpr float WATER_WET_BELOW = 0.02f;

inline constexpr std::string_view WATER_SHADER_PATH = "shaders/water.frag";
inline constexpr std::string_view WATER_TEXTURE_PATH = "textures/water.png";
// Light blue, and the share of the ground below that the water covers.
inline constexpr glm::vec4 WATER_COLOR{0.55f, 0.8f, 1.0f, 0.42f};

// The water shader's uniform block.
struct WaterUniforms {
    glm::vec4 color;
};

// The sea is cut into square chunks of this many cells a side, so that the parts out of view are
// left out of a frame.
inline constexpr std::int32_t WATER_CHUNK_CELLS = 16;

// The flat sea at height 0 over every wet cell, one mesh per chunk that has any, chunks row by
// row from the corner at (-SEA_MARGIN, -SEA_MARGIN). Within a chunk, wet cells that form a
// rectangle share one quad; the texture repeats every 7 units whatever the quad's size.
[[nodiscard]] std::vector<Mesh> water_meshes();

// Requests the water texture, repeating in u and v.
[[nodiscard]] Handle<Image> load_water_texture(AssetServer& assets);

// The alpha-blended sea material: the water shader, WATER_COLOR and `texture`.
[[nodiscard]] CustomMaterial make_water_material(AssetServer& assets, Handle<Image> texture);

} // namespace velmora::client
