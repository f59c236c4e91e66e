#pragma once

#include <velmora/asset/gltf.hpp>
#include <velmora/asset/handle.hpp>
#include <velmora/ecs/world.hpp>

#include <memory>
#include <vector>

namespace velmora {

// Put on an entity to have the glTF scene spawned below it once the scene has loaded.
struct SceneRoot {
    Handle<GltfScene> scene;
};

// Set on a `SceneRoot` entity once its scene is spawned: the scene it came from and the
// entities made for the scene's root nodes.
struct SceneInstance {
    const void* scene_id = nullptr;
    std::vector<Entity> roots;
};

// One primitive of a glTF mesh, on its own entity below the node that holds the mesh. The
// renderer turns it into a GPU mesh and material.
struct GltfPrimitiveRef {
    std::shared_ptr<const GltfDocument> document;
    std::uint32_t mesh = 0;
    std::uint32_t primitive = 0;
    [[nodiscard]] const GltfPrimitive& get() const { return document->meshes[mesh].primitives[primitive]; }
};

// Spawns the nodes of `scene` as children of `parent`: every node gets its `Name` (when it has
// one), `Transform`, `Visibility`; mesh primitives become child entities with a
// `GltfPrimitiveRef`; root nodes that are animated get an `AnimationPlayer`. Returns the
// entities of the scene's root nodes.
std::vector<Entity> spawn_gltf_scene(World& world, Entity parent, const GltfScene& scene);

// Spawns every loaded `SceneRoot` that has no (or an outdated) `SceneInstance`.
void spawn_scene_roots(World& world);

} // namespace velmora
