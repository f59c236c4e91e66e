/*
 * Copies a glTF material's factors into the engine's standard material and translates its alpha
 * mode and sidedness.
 */
#include <velmora/render/scene3d/material.hpp>

namespace velmora {

StandardMaterial standard_material_from_gltf(const GltfMaterial& m) {
    StandardMaterial s;
    s.base_color = m.base_color;
    s.metallic = m.metallic;
    s.perceptual_roughness = m.roughness;
    s.emissive = m.emissive;
    // A mode that is neither Blend nor Mask becomes Opaque.
    s.alpha_mode = m.alpha_mode == GltfAlphaMode::Blend  ? AlphaMode::Blend
                   : m.alpha_mode == GltfAlphaMode::Mask ? AlphaMode::Mask
                                                         : AlphaMode::Opaque;
    s.alpha_cutoff = m.alpha_cutoff;
    s.unlit = m.unlit;
    s.cull = m.double_sided ? CullMode::None : CullMode::Back;
    return s;
}

} // namespace velmora
