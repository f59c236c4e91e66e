#pragma once

#include "state/state.hpp"
#include "world/terrain/house_tiles.hpp"
#include "world/terrain/prop_bake.hpp"
#include "world/terrain/tile.hpp"
#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>

#include <cstdint>
#include <map>
#include <vector>

namespace velmora::client {

// Carried by every merged mesh of prop chunk (cx, cz): tiles x = 32cx..32cx+31, z = 32cz..32cz+31.
struct MergedProps {
    std::int32_t cx = 0;
    std::int32_t cz = 0;
    friend bool operator==(const MergedProps&, const MergedProps&) = default;
};

// An incomplete full bake is retried after a wait that doubles each time up to this many frames,
// so a model that never becomes complete costs one full bake every few seconds, not every frame.
inline constexpr std::uint32_t PROP_RETRY_MAX_FRAMES = 240;

struct PropRetry {
    std::uint32_t frames_left = 0; // frames to wait before the next full bake
    std::uint32_t failures = 0;    // incomplete full bakes since the last complete one
    bool logged = false;           // an incomplete bake has been reported
};

// What the merged props on screen were baked from.
struct PropBake {
    // The standard material made for each model material; kept for the whole run so each is
    // converted once.
    std::map<ModelMaterial, Handle<StandardMaterial>> materials;
    TileSet depleted;
    TileSet house_tiles;
    std::vector<HousePlace> house_places; // the houses `house_tiles` was made for
    // True once a complete bake is on screen in this visit to the Game state (it may have spawned
    // nothing, e.g. when every node is depleted); entering the state clears it.
    bool baked = false;
    PropRetry retry;
    bool load_failure_logged = false;
};

// Makes the meshes and entities of prop chunk (cx, cz): one per bucket that has an index.
void spawn_prop_chunk(Commands& commands, Assets<Mesh>& meshes, Assets<StandardMaterial>& materials,
                      PropBake& bake, std::int32_t cx, std::int32_t cz, std::vector<PropBucket> buckets);

// Keeps the merged trees and boulders in step with the depleted nodes and the houses: a full bake
// on entering the Game state, afterwards only the chunks holding a changed tile. The houses' tiles
// are made again only when the houses' places changed.
void merge_props(Commands commands, Res<WorldAssets> assets, Res<WorldState> world,
                 Res<DepletedNodes> depleted_nodes, ResMut<PropBake> bake, ResMut<Assets<Mesh>> meshes,
                 ResMut<Assets<StandardMaterial>> materials, Query<Entity, const MergedProps&> props);

// Entering the Game state: the props of the last visit are gone, so the next frame bakes afresh.
void begin_prop_bake(ResMut<PropBake> bake);

} // namespace velmora::client
