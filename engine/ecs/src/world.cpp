/*
 * Hands out entity ids and keeps the parent/child links between entities. An id pairs a slot index
 * with a generation; despawning raises the slot's generation, so an older id stops matching once
 * the index is reused. A link is stored twice, as Parent on the child and Children on the parent,
 * and the methods here change both sides together. Recursive despawning lists the subtree first
 * and then despawns it from the bottom up.
 */
#include <velmora/ecs/world.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace velmora {

Entity World::spawn_empty() {
    ++live_count_;
    if (!free_.empty()) {
        const std::uint32_t index = free_.back();
        free_.pop_back();
        slots_[index].alive = true;
        return Entity{index, slots_[index].generation};
    }
    // Index UINT32_MAX is the null entity; no world ever gets near it, but never hand it out.
    if (slots_.size() >= UINT32_MAX) {
        std::fputs("velmora: entity slots exhausted\n", stderr);
        std::abort();
    }
    const auto index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back(Slot{0, true});
    return Entity{index, 0};
}

bool World::is_alive(Entity e) const {
    return e.index < slots_.size() && slots_[e.index].alive && slots_[e.index].generation == e.generation;
}

void World::remove_components(Entity e) {
    for (const auto& s : storages_) {
        s->remove(e);
    }
}

bool World::despawn(Entity e) {
    if (!is_alive(e)) {
        return false;
    }
    // Must come before remove_components, since the parent is found through this entity's own
    // Parent component.
    detach_from_parent(e);
    if (const Children* kids = get<Children>(e)) {
        for (const Entity child : kids->entities) {
            // The children survive as roots.
            remove<Parent>(child);
        }
    }
    remove_components(e);
    Slot& slot = slots_[e.index];
    slot.alive = false;
    --live_count_;
    // A slot whose generation would wrap is retired, so no old id can ever match it again.
    if (slot.generation != UINT32_MAX) {
        ++slot.generation;
        free_.push_back(e.index);
    }
    return true;
}

std::vector<Entity> World::descendants(Entity e) const {
    std::vector<Entity> out;
    std::vector<Entity> stack;
    if (const Children* kids = get<Children>(e)) {
        // Pushed in reverse so the first child is popped first. With children A and B, and C under
        // A, the result is A, C, B: a parent precedes its descendants.
        stack.assign(kids->entities.rbegin(), kids->entities.rend());
    }
    while (!stack.empty()) {
        const Entity next = stack.back();
        stack.pop_back();
        out.push_back(next);
        if (const Children* kids = get<Children>(next)) {
            stack.insert(stack.end(), kids->entities.rbegin(), kids->entities.rend());
        }
    }
    return out;
}

bool World::despawn_recursive(Entity e) {
    if (!is_alive(e)) {
        return false;
    }
    if (has<Children>(e)) {
        despawn_descendants(e);
    }
    return despawn(e);
}

void World::despawn_descendants(Entity e) {
    // A copy is needed because each despawn edits the Children lists being walked.
    const std::vector<Entity> below = descendants(e);
    // Children first, so every despawn sees a consistent hierarchy above it.
    for (auto it = below.rbegin(); it != below.rend(); ++it) {
        despawn(*it);
    }
    // Detaching the last child already drops this component; the call matters for a list still
    // naming dead entities.
    remove<Children>(e);
}

Entity World::parent_of(Entity e) const {
    const Parent* p = get<Parent>(e);
    return p == nullptr ? Entity::null() : p->entity;
}

void World::detach_from_parent(Entity child) {
    const Entity parent = parent_of(child);
    if (parent.is_null()) {
        return;
    }
    remove<Parent>(child);
    if (Children* kids = get_mut<Children>(parent)) {
        std::erase(kids->entities, child);
        // An empty list is dropped, so has<Children> means there is something in it.
        if (kids->entities.empty()) {
            remove<Children>(parent);
        }
    }
}

bool World::set_parent(Entity child, Entity parent) {
    if (!is_alive(child) || !is_alive(parent) || child == parent) {
        return false;
    }
    // Walks from the new parent to its root; meeting the child there means the parent lies below
    // it.
    for (Entity up = parent_of(parent); !up.is_null(); up = parent_of(up)) {
        if (up == child) {
            return false; // would make a cycle
        }
    }
    if (parent_of(child) == parent) {
        // Returning early keeps the child's place among its siblings.
        return true;
    }
    detach_from_parent(child);
    insert(child, Parent{parent});
    if (Children* kids = get_mut<Children>(parent)) {
        kids->entities.push_back(child);
    } else {
        insert(parent, Children{{child}});
    }
    return true;
}

void World::remove_parent(Entity child) {
    if (is_alive(child)) {
        detach_from_parent(child);
    }
}

} // namespace velmora
