/*
 * Computes world-space results from the hierarchy: matrices from local transforms, and a
 * drawn-or-not flag from the visibility settings. Both passes collect the entities where a walk
 * must start, then go down with an explicit stack on which an item carries its parent's finished
 * result. A parent is therefore handled before its children. The two passes treat an entity
 * without the component differently: transforms start afresh below it, visibility passes through
 * it.
 */
#include <velmora/scene/propagate.hpp>
#include <velmora/scene/transform.hpp>

#include <vector>

namespace velmora {

void propagate_transforms(World& world) {
    auto* transforms = world.find_storage<Transform>();
    if (transforms == nullptr) {
        return;
    }
    // Storages are looked up once; per entity the sparse sets answer in constant time.
    auto& globals = world.storage<GlobalTransform>();
    const auto* parents = world.find_storage<Parent>();
    const auto* children = world.find_storage<Children>();
    struct Item {
        Entity entity;
        glm::mat4 parent;
    };
    std::vector<Item> stack;
    for (const Entity e : transforms->entities()) {
        const Parent* parent = parents != nullptr ? parents->get(e) : nullptr;
        // A parent without a Transform breaks the chain. With A > B > C and no Transform on B, C
        // starts its own walk from the identity matrix and A does not move it.
        if (parent == nullptr || !transforms->contains(parent->entity)) {
            stack.push_back({e, glm::mat4(1.0f)});
        }
    }
    const Tick tick = world.change_tick();
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        const Transform* local = transforms->get(item.entity);
        // Reached through a parent's child list but without a Transform; its descendants that have
        // one were already pushed as roots.
        if (local == nullptr) {
            continue;
        }
        const glm::mat4 global = item.parent * local->matrix();
        if (const std::uint32_t d = globals.index_of(item.entity);
            d != ComponentStorage<GlobalTransform>::npos) {
            globals.at(d).matrix = global;
            // Writing straight into the storage leaves the change tick to this code. It is stamped
            // on each pass, even if the matrix came out the same.
            globals.mark_changed(d, tick);
        } else {
            globals.insert(item.entity, GlobalTransform{global}, tick);
        }
        if (const Children* kids = children != nullptr ? children->get(item.entity) : nullptr) {
            for (const Entity child : kids->entities) {
                stack.push_back({child, global});
            }
        }
    }
}

void propagate_visibility(World& world) {
    const auto* visibilities = world.find_storage<Visibility>();
    if (visibilities == nullptr) {
        return;
    }
    struct Item {
        Entity entity;
        bool parent_visible;
    };
    std::vector<Item> stack;
    // Roots of the walk: entities with a Visibility whose ancestors have none.
    for (const Entity e : visibilities->entities()) {
        bool root = true;
        // The search goes past the direct parent, because an entity without Visibility hands its
        // parent's result on. Stopping there would start a second walk at the lower entity with
        // `true`, ignoring a hidden ancestor.
        for (Entity up = world.parent_of(e); !up.is_null(); up = world.parent_of(up)) {
            if (world.has<Visibility>(up)) {
                root = false;
                break;
            }
        }
        if (root) {
            stack.push_back({e, true});
        }
    }
    auto& outcomes = world.storage<InheritedVisibility>();
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        // Without its own Visibility the entity gets no outcome, but its children still receive
        // this value: below a Hidden grandparent, an Inherited child stays hidden.
        bool visible = item.parent_visible;
        if (const Visibility* v = world.get<Visibility>(item.entity)) {
            visible = *v == Visibility::Visible || (*v == Visibility::Inherited && item.parent_visible);
            if (InheritedVisibility* out = world.get_mut<InheritedVisibility>(item.entity)) {
                out->visible = visible;
            } else {
                outcomes.insert(item.entity, InheritedVisibility{visible}, world.change_tick());
            }
        }
        if (const Children* kids = world.get<Children>(item.entity)) {
            for (const Entity child : kids->entities) {
                stack.push_back({child, visible});
            }
        }
    }
}

// Returns the first match in the order `descendants` gives, or null if there is none; further
// entities with the same name go unnoticed.
Entity find_named_descendant(const World& world, Entity root, std::string_view name) {
    for (const Entity e : world.descendants(root)) {
        if (const Name* n = world.get<Name>(e); n != nullptr && n->value == name) {
            return e;
        }
    }
    return Entity::null();
}

} // namespace velmora
