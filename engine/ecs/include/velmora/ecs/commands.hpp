#pragma once

#include <velmora/ecs/command_queue.hpp>
#include <velmora/ecs/world.hpp>

#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmora {

class Commands;

// Deferred changes to one entity. Every change to an entity that is gone by the time the
// queue is applied is skipped.
class EntityCommands {
  public:
    EntityCommands(World& world, CommandQueue& queue, Entity e)
        : world_(&world), queue_(&queue), entity_(e) {}

    [[nodiscard]] Entity id() const { return entity_; }

    template <class... C>
    EntityCommands& insert(C&&... components) {
        if constexpr (sizeof...(C) > 0) {
            // One queued command for the whole group: one allocation however many components.
            queue_->push([e = entity_, cs = std::tuple<std::decay_t<C>...>(std::forward<C>(components)...)](
                             World& w) mutable {
                std::apply([&](auto&... c) { (w.insert(e, std::move(c)), ...); }, cs);
            });
        }
        return *this;
    }
    template <class... C>
    EntityCommands& remove() {
        queue_->push([e = entity_](World& w) { (w.remove<C>(e), ...); });
        return *this;
    }
    // Despawns the entity with all its descendants.
    void despawn() {
        queue_->push([e = entity_](World& w) { w.despawn_recursive(e); });
    }
    void despawn_descendants() {
        queue_->push([e = entity_](World& w) { w.despawn_descendants(e); });
    }
    EntityCommands& set_parent(Entity parent) {
        queue_->push([e = entity_, parent](World& w) { w.set_parent(e, parent); });
        return *this;
    }
    EntityCommands& remove_parent() {
        queue_->push([e = entity_](World& w) { w.remove_parent(e); });
        return *this;
    }
    EntityCommands& add_child(Entity child) {
        queue_->push([e = entity_, child](World& w) { w.set_parent(child, e); });
        return *this;
    }
    // Spawns a child with the given components; returns its commands.
    template <class... C>
    EntityCommands spawn_child(C&&... components);
    // Calls `fn(EntityCommands& parent)`; a convenience for building a subtree in one expression.
    template <class F>
    EntityCommands& with_children(F&& fn) {
        fn(*this);
        return *this;
    }

  private:
    World* world_;
    CommandQueue* queue_;
    Entity entity_;
};

// The deferred-change parameter of a system. Spawning reserves the entity id at once, so it can
// be used in later commands; its components arrive when the queue is applied.
class Commands {
  public:
    Commands(World& world, CommandQueue& queue) : world_(&world), queue_(&queue) {}

    template <class... C>
    EntityCommands spawn(C&&... components) {
        EntityCommands ec(*world_, *queue_, world_->spawn_empty());
        ec.insert(std::forward<C>(components)...);
        return ec;
    }
    // Commands for an existing entity (no check here: stale ids are skipped when applied).
    [[nodiscard]] EntityCommands entity(Entity e) { return EntityCommands(*world_, *queue_, e); }

    template <class T>
    void insert_resource(T value) {
        queue_->push([v = std::move(value)](World& w) mutable { w.insert_resource(std::move(v)); });
    }
    template <class T>
    void remove_resource() {
        queue_->push([](World& w) { w.remove_resource<T>(); });
    }
    // Any other deferred change: `fn(World&)`.
    template <class F>
    void queue(F&& fn) {
        queue_->push(std::forward<F>(fn));
    }

  private:
    World* world_;
    CommandQueue* queue_;
};

template <class... C>
EntityCommands EntityCommands::spawn_child(C&&... components) {
    Commands commands(*world_, *queue_);
    EntityCommands child = commands.spawn(std::forward<C>(components)...);
    child.set_parent(entity_);
    return child;
}

} // namespace velmora
