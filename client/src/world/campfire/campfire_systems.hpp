#pragma once

#include "world/campfire/campfire_parts.hpp"
#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>
#include <velmora/app/time.hpp>
#include <velmora/asset/asset_server.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/scene/transform.hpp>

namespace velmora::client {

// Builds the campfire on entering the game: the model (once its scene has loaded), an outer and
// an inner flame, the flickering light and the embers, each a play-time entity.
void spawn_campfire(Commands commands, Opt<Res<WorldAssets>> world_assets, ResMut<AssetServer> assets,
                    ResMut<Assets<Mesh>> meshes, ResMut<Assets<CustomMaterial>> fire_materials,
                    ResMut<Assets<StandardMaterial>> materials);

// Flickers the fire's light and moves, shrinks and fades the embers round their cycle.
void animate_campfire(Res<Time> time, Query<PointLight&, With<FireLight>> lights,
                      Query<Ember&, Transform&, const MeshMaterial3d&> embers,
                      ResMut<Assets<StandardMaterial>> materials);

} // namespace velmora::client
