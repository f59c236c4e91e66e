#pragma once

#include <velmora/asset/handle.hpp>
#include <velmora/asset/shader.hpp>
#include <velmora/render/scene3d/material.hpp>

#include <glm/glm.hpp>

#include <cstdint>

namespace velmora::client {

// The toon shader's uniform block (std140): every value of the standard material it copies.
// Its base-colour texture is the material's texture 0.
struct ToonUniforms {
    glm::vec4 base_color{1.0f};
    glm::vec4 emissive_roughness{0.0f}; // rgb emissive, w perceptual roughness
    glm::vec4 surface{0.0f};            // x metallic, y reflectance, z alpha cutoff
    glm::uvec4 flags{0u};               // x: 1 when alpha-masked, y: 1 when unlit
};
static_assert(sizeof(ToonUniforms) == 64);

// The toon copy of `source`, drawn with `shader` (the toon fragment shader). Later changes to
// `source` do not reach the copy.
[[nodiscard]] CustomMaterial make_toon_material(const StandardMaterial& source, const Handle<Shader>& shader);

} // namespace velmora::client
