#pragma once

#include "state/state.hpp"
#include "world/entities/gear_attach.hpp"
#include "world/entity_id.hpp"
#include "world/weapon/gear_components.hpp"
#include "world/weapon/grip.hpp"
#include "world/weapon/grip_tables.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/asset_server.hpp>
#include <velmora/ecs/hierarchy.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/scene/transform.hpp>

#include <string>
#include <unordered_set>

namespace velmora::client {

using GearCarriers = Query<Entity, GearAttach&, const EntityId*, const PreviewEquipment*>;
using NodeChildren = Query<const Children&>;
using NodeNames = Query<const Name&>;
using NodeParents = Query<const Parent&>;
using MainHandModels = Query<Entity, const WeaponModel&, Transform&, const SceneRoot*>;
using OffHandModels = Query<Entity, const OffhandModel&, Transform&, const SceneRoot*>;
using WornModels = Query<Entity, const WornPiece&, Transform&, const SceneRoot*>;

// Gear models already reported as not loading: each is reported once per run, not every frame
// (shared by the game's and the characters screen's runs of the system).
struct GearLoadReports {
    std::unordered_set<std::string> items;
};

// Keeps the gear models of every `GearAttach` model in step with its equipment (its
// `PreviewEquipment`, else its character's entry in the world snapshot): finds the anchor bones
// once the model's scene exists, hides the model's own shield, spawns and despawns gear models
// under the bones when a slot's item changes, marks two-handed weapons, and re-poses every gear
// model from the grip tables each frame. A gear model that does not load stays an empty entity
// on its bone and is reported once.
void weapon_attach_system(Commands commands, ResMut<AssetServer> assets, Res<WeaponGrip> weapon_grip,
                          Res<ShieldGrip> shield_grip, Res<DaggerGrip> dagger_grip, Res<HeldGrips> held,
                          Res<WornGrips> worn, Opt<Res<WorldState>> world, GearCarriers carriers,
                          NodeChildren children, NodeNames names, NodeParents parents,
                          MainHandModels main_hands, OffHandModels off_hands, WornModels worn_models,
                          ResMut<GearLoadReports> reports);

} // namespace velmora::client
