#pragma once

#include "state/state.hpp"
#include "world/entities/house_look.hpp"
#include "world/entities/mirror_index.hpp"
#include "world/entity_id.hpp"
#include "world/mirror_components.hpp"
#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>
#include <velmora/scene/transform.hpp>

#include <unordered_set>

namespace velmora::client {

// Every entity that mirrors a snapshot object: the ones whose object has left are despawned.
using MirroredEntities = Query<Entity, const EntityId&, RenderTarget&, YawTarget&, const Transform&, Moving*,
                               Seated*, const HouseLook*>;

// The parts of a mirrored entity that mirroring reads or writes within one frame.
struct MirroredEntity {
    Entity entity;
    RenderTarget* target = nullptr;
    YawTarget* yaw = nullptr;
    const Transform* transform = nullptr;
    Moving* moving = nullptr;
    Seated* seated = nullptr;
    const HouseLook* house = nullptr;
    bool seen = false; // its object is in this frame's snapshot
};

// The objects whose broken (non-finite) values have already been reported, so each is reported
// once while it stays in the snapshot.
struct NonFiniteReports {
    std::unordered_set<EntityId, EntityIdHash> reported;
};

// What mirroring keeps between frames: the reports, and the index's memory (its content is
// rebuilt every frame).
struct MirrorScratch {
    FrameIndex<MirroredEntity> index;
    NonFiniteReports reports;
};

// Keeps one entity per character, monster, NPC, corpse and building of the latest snapshot:
// spawns the new ones, hands new targets and headings to the existing ones and despawns those
// whose object has gone. Does nothing until the assets and a first snapshot are there.
void sync_entities(Opt<Res<WorldAssets>> assets, Res<WorldState> world, Res<Session> session, Res<Time> time,
                   MirroredEntities entities, Commands commands, Local<MirrorScratch> scratch);

} // namespace velmora::client
