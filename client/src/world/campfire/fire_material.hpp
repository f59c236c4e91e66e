#pragma once

#include <velmora/asset/asset_server.hpp>
#include <velmora/render/scene3d/material.hpp>

#include <string_view>

namespace velmora::client {

inline constexpr std::string_view FIRE_SHADER_PATH = "shaders/campfire.frag";

// The flames' material: no data of its own, the campfire shader colours and animates it. It is
// blended over what lies behind and draws both sides of its triangles, so each flame shows from
// every side whatever its winding.
[[nodiscard]] CustomMaterial make_fire_material(AssetServer& assets);

} // namespace velmora::client
