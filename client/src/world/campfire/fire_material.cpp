/*
 * Makes a shader-driven flame material; each call asks the asset server for the same fragment
 * shader path.
 */
#include "world/campfire/fire_material.hpp"

namespace velmora::client {

CustomMaterial make_fire_material(AssetServer& assets) {
    CustomMaterial material;
    material.fragment = assets.load_shader(FIRE_SHADER_PATH);
    material.alpha_mode = AlphaMode::Blend;
    material.cull = CullMode::None;
    return material;
}

} // namespace velmora::client
