/*
 * Builds the ground, sea and underlay meshes, moves each one through gpu_only into the mesh assets
 * and spawns one entity for it.
 */
#include "world/terrain/static_terrain.hpp"

#include "world/game_entity.hpp"
#include "world/terrain/terrain_mesh.hpp"
#include "world/terrain/water.hpp"

#include <velmora/render/scene3d/light.hpp>
#include <velmora/scene/transform.hpp>

namespace velmora::client {

void spawn_static_terrain(Commands& commands, Assets<Mesh>& meshes, const WorldAssets& assets) {
    const TileSet no_paved_tiles;
    for (std::int32_t cz = 0; cz < TERRAIN_CHUNK_ROWS; ++cz) {
        for (std::int32_t cx = 0; cx < TERRAIN_CHUNK_COLUMNS; ++cx) {
            for (std::size_t kind = 0; kind < TILE_KIND_COUNT; ++kind) {
                // The loop's number serves both as the TileKind and as the index into
                // terrain_materials, so the two must keep the same order.
                auto mesh = terrain_chunk_mesh(cx, cz, static_cast<map::TileKind>(kind), no_paved_tiles);
                if (!mesh) {
                    continue;
                }
                // A chunk with three tile kinds gives three entities with equal TerrainChunk
                // values, which differ in mesh and material.
                commands.spawn(GameEntity{}, TerrainChunk{cx, cz},
                               Mesh3d{meshes.add(gpu_only(std::move(*mesh)))},
                               MeshMaterial3d{assets.terrain_materials[kind]}, Transform{});
            }
        }
    }
    // The non-const reference lets each mesh be moved out of the returned vector.
    for (Mesh& sea : water_meshes()) {
        commands.spawn(GameEntity{}, WaterSurface{}, NotShadowCaster{}, NotShadowReceiver{},
                       Mesh3d{meshes.add(gpu_only(std::move(sea)))}, CustomMaterial3d{assets.water_material},
                       Transform{});
    }
    for (Mesh& underlay : underlay_meshes()) {
        commands.spawn(GameEntity{}, Mesh3d{meshes.add(gpu_only(std::move(underlay)))},
                       MeshMaterial3d{assets.underlay_material}, Transform{});
    }
}

} // namespace velmora::client
