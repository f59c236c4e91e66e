/*
 * Packs a standard material's values into the toon shader's uniform block and copies the texture,
 * alpha mode and culling beside it.
 */
#include "world/toon/toon_material.hpp"

namespace velmora::client {

CustomMaterial make_toon_material(const StandardMaterial& source, const Handle<Shader>& shader) {
    ToonUniforms u;
    u.base_color = source.base_color;
    u.emissive_roughness = glm::vec4(source.emissive, source.perceptual_roughness);
    u.surface = glm::vec4(source.metallic, source.reflectance, source.alpha_cutoff, 0.0f);
    // Only `Mask` sets x; a blended source leaves it 0 and differs through `alpha_mode` below.
    u.flags = glm::uvec4(source.alpha_mode == AlphaMode::Mask ? 1u : 0u, source.unlit ? 1u : 0u, 0u, 0u);
    CustomMaterial toon;
    toon.fragment = shader;
    toon.set_uniforms(u);
    toon.textures = {source.base_color_texture};
    toon.alpha_mode = source.alpha_mode;
    toon.cull = source.cull;
    return toon;
}

} // namespace velmora::client
