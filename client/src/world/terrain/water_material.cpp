/*
 * Requests the sea's texture and shader and assembles the material that uses them.
 */
#include "world/terrain/water.hpp"

namespace velmora::client {

Handle<Image> load_water_texture(AssetServer& assets) {
    ImageSettings settings;
    // Sea texture coordinates leave the 0 to 1 range: a corner at -12 units gets about -1.71.
    settings.sampler = SamplerSettings::repeating();
    return assets.load_image(WATER_TEXTURE_PATH, settings);
}

CustomMaterial make_water_material(AssetServer& assets, Handle<Image> texture) {
    CustomMaterial material;
    material.fragment = assets.load_shader(WATER_SHADER_PATH);
    material.set_uniforms(WaterUniforms{WATER_COLOR});
    material.textures = {std::move(texture)};
    material.alpha_mode = AlphaMode::Blend;
    return material;
}

} // namespace velmora::client
