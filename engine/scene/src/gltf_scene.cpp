/*
 * Turns loaded glTF scenes into entity trees. For a root entity whose scene handle is loaded and
 * not yet instantiated, the previous instance is despawned, the document's nodes are spawned below
 * the entity, and the handle's id is recorded together with the new top entities. That record
 * keeps the next call from spawning the same scene again and tells which entities to remove when
 * the handle changes.
 */
#include <velmora/scene/animation.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/scene/transform.hpp>

#include <set>

namespace velmora {
namespace {

// Names of root nodes that some animation of the file moves (the first entry of each path).
std::set<std::string> animated_roots(const GltfDocument& doc) {
    std::set<std::string> out;
    for (const auto& clip : doc.animations) {
        for (const NodeCurves& c : clip->curves) {
            if (!c.path.empty()) {
                out.insert(c.path.front());
            }
        }
    }
    return out;
}

} // namespace

std::vector<Entity> spawn_gltf_scene(World& world, Entity parent, const GltfScene& scene) {
    const GltfDocument& doc = *scene.document;
    const std::set<std::string> animated = animated_roots(doc);
    std::vector<Entity> roots;
    // The document is a checked forest, so this walk visits each node at most once.
    struct Item {
        std::uint32_t node;
        Entity parent;
    };
    std::vector<Item> stack;
    // Roots, and children further down, are pushed in reverse because the stack pops the last one
    // first; entities are thus created in document order, depth first.
    for (auto it = scene.desc().roots.rbegin(); it != scene.desc().roots.rend(); ++it) {
        stack.push_back({*it, parent});
    }
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        const GltfNode& node = doc.nodes[item.node];
        const Entity e = world.spawn(Transform{node.translation, node.rotation, node.scale},
                                     GlobalTransform{}, Visibility::Inherited, InheritedVisibility{});
        if (!node.name.empty()) {
            world.insert(e, Name{node.name});
        }
        if (!item.parent.is_null()) {
            world.set_parent(e, item.parent);
        }
        // Deeper nodes carry an entity spawned in this walk as their parent, so this holds just
        // for the scene's roots, also when `parent` is null.
        if (item.parent == parent) {
            roots.push_back(e);
            // The player sits on the root because curve paths are resolved from the player's
            // entity, whose name must equal the first entry. Nothing plays until a graph handle is
            // added and a node started.
            if (animated.contains(node.name)) {
                world.insert(e, AnimationPlayer{});
            }
        }
        if (node.mesh) {
            const GltfMesh& mesh = doc.meshes[*node.mesh];
            for (std::uint32_t p = 0; p < mesh.primitives.size(); ++p) {
                // A primitive gets its own entity with an identity Transform, so it ends up with
                // the world matrix of its node.
                const Entity prim =
                    world.spawn(Transform{}, GlobalTransform{}, Visibility::Inherited, InheritedVisibility{},
                                GltfPrimitiveRef{scene.document, *node.mesh, p});
                world.set_parent(prim, e);
            }
        }
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) {
            stack.push_back({*it, e});
        }
    }
    return roots;
}

void spawn_scene_roots(World& world) {
    const auto* roots = world.find_storage<SceneRoot>();
    if (roots == nullptr) {
        return;
    }
    std::vector<std::pair<Entity, Handle<GltfScene>>> ready;
    for (const Entity e : roots->entities()) {
        const Handle<GltfScene>& handle = roots->get(e)->scene;
        const SceneInstance* instance = world.get<SceneInstance>(e);
        // While a newly assigned scene is still loading, the root is not ready and the old
        // instance stays in place.
        if (handle.is_loaded() && (instance == nullptr || instance->scene_id != handle.id())) {
            ready.emplace_back(e, handle);
        }
    }
    // Spawning and despawning change the world's storages, so this runs after the walk over them
    // has ended.
    for (const auto& [e, handle] : ready) {
        // A replaced scene takes the place of the old one.
        if (const SceneInstance* old = world.get<SceneInstance>(e)) {
            // Copied so that the loop does not read through `old` while despawning alters the
            // world.
            const std::vector<Entity> old_roots = old->roots;
            for (const Entity r : old_roots) {
                world.despawn_recursive(r);
            }
        }
        std::vector<Entity> spawned = spawn_gltf_scene(world, e, *handle.get());
        world.insert(e, SceneInstance{handle.id(), std::move(spawned)});
    }
}

} // namespace velmora
