#pragma once

#include "state/state.hpp"
#include "world/terrain/house_tiles.hpp"
#include "world/terrain/terrain_mesh.hpp"
#include "world/terrain/tile.hpp"
#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/render/scene3d/mesh.hpp>

#include <vector>

namespace velmora::client {

// The tiles drawn as paths because a house stands on or next to them. Leaving the Game state
// empties it, so the next entry paves every house afresh.
struct PavedTiles {
    TileSet tiles;
    std::vector<HousePlace> made_from; // the houses `tiles` was made for
};

// Paves the ground under and around every house: when the paved tiles change, rebuilds the
// terrain chunks holding a tile that was paved and is no more, or the other way round. The tiles
// are made again only when the houses' places changed, not on every frame or snapshot.
void rebake_house_paths(Commands commands, Res<WorldState> world, Res<WorldAssets> assets,
                        ResMut<PavedTiles> paved, ResMut<Assets<Mesh>> meshes,
                        Query<Entity, const TerrainChunk&> chunks);

} // namespace velmora::client
