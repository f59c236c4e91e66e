#pragma once

#include <velmora/ecs/component_index.hpp>
#include <velmora/ecs/entity.hpp>
#include <velmora/ecs/hierarchy.hpp>
#include <velmora/ecs/storage.hpp>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmora {

// A cheap per-type key: the address of a constant that exists once per type.
using TypeKey = const void*;
namespace detail {
template <class T>
inline constexpr char type_key_tag = 0;
}
template <class T>
[[nodiscard]] constexpr TypeKey type_key() {
    return &detail::type_key_tag<T>;
}

// A resource value with the ticks at which it was inserted and last changed.
class ResourceSlot {
  public:
    virtual ~ResourceSlot() = default;
    Tick added = 0;
    Tick changed = 0;
};

template <class T>
class ResourceBox final : public ResourceSlot {
  public:
    explicit ResourceBox(T v) : value(std::move(v)) {}
    T value;
};

// Owns every entity, component and resource. Systems normally reach it through their typed
// parameters; direct calls are for set-up, tests, tools and exclusive systems.
class World {
  public:
    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- entities ----
    [[nodiscard]] Entity spawn_empty();
    template <class... C>
    Entity spawn(C&&... components) {
        const Entity e = spawn_empty();
        (insert(e, std::forward<C>(components)), ...);
        return e;
    }
    [[nodiscard]] bool is_alive(Entity e) const;
    [[nodiscard]] std::size_t entity_count() const { return live_count_; }
    // Calls `fn(Entity)` for every live entity, in slot order.
    template <class F>
    void for_each_entity(F&& fn) const {
        for (std::uint32_t i = 0; i < slots_.size(); ++i) {
            if (slots_[i].alive) {
                fn(Entity{i, slots_[i].generation});
            }
        }
    }

    // Removes one entity; its children lose their parent but stay. False when `e` is stale.
    bool despawn(Entity e);
    // Removes an entity together with all its descendants.
    bool despawn_recursive(Entity e);
    // Removes all descendants of `e` but keeps `e` (with an empty child list).
    void despawn_descendants(Entity e);

    // ---- components ----
    template <class T>
    bool insert(Entity e, T&& value) {
        using V = std::decay_t<T>;
        if (!is_alive(e)) {
            return false;
        }
        storage<V>().insert(e, std::forward<T>(value), change_tick_);
        return true;
    }
    template <class T>
    bool remove(Entity e) {
        auto* s = find_storage<T>();
        return s != nullptr && s->remove(e);
    }
    template <class T>
    [[nodiscard]] bool has(Entity e) const {
        const auto* s = find_storage<T>();
        return s != nullptr && s->contains(e);
    }
    // Read access; does not count as a change.
    template <class T>
    [[nodiscard]] const T* get(Entity e) const {
        const auto* s = find_storage<T>();
        return s == nullptr ? nullptr : s->get(e);
    }
    // Write access; marks the component changed at the current tick.
    template <class T>
    [[nodiscard]] T* get_mut(Entity e) {
        auto* s = find_storage<T>();
        if (s == nullptr) {
            return nullptr;
        }
        const std::uint32_t d = s->index_of(e);
        if (d == ComponentStorage<T>::npos) {
            return nullptr;
        }
        s->mark_changed(d, change_tick_);
        return &s->at(d);
    }

    template <class T>
    [[nodiscard]] ComponentStorage<T>& storage() {
        if (auto* found = find_storage<T>()) {
            return *found;
        }
        return add_storage<T>();
    }
    template <class T>
    [[nodiscard]] ComponentStorage<T>* find_storage() {
        const std::uint32_t index = component_index<T>();
        return index < storage_by_index_.size() ? static_cast<ComponentStorage<T>*>(storage_by_index_[index])
                                                : nullptr;
    }
    template <class T>
    [[nodiscard]] const ComponentStorage<T>* find_storage() const {
        const std::uint32_t index = component_index<T>();
        return index < storage_by_index_.size()
                   ? static_cast<const ComponentStorage<T>*>(storage_by_index_[index])
                   : nullptr;
    }

    // ---- hierarchy ----
    // Attaches `child` under `parent` (detaching it from a former parent). Refused (false) when
    // either id is stale, when they are the same entity or when `parent` lies below `child`.
    bool set_parent(Entity child, Entity parent);
    void remove_parent(Entity child);
    [[nodiscard]] Entity parent_of(Entity e) const;
    // All descendants of `e`, depth first, children in order.
    [[nodiscard]] std::vector<Entity> descendants(Entity e) const;

    // ---- resources ----
    template <class T>
    T& insert_resource(T value) {
        auto& slot = resources_[type_key<T>()];
        if (slot) {
            auto& box = static_cast<ResourceBox<T>&>(*slot);
            box.value = std::move(value);
            box.changed = change_tick_;
            return box.value;
        }
        auto box = std::make_unique<ResourceBox<T>>(std::move(value));
        box->added = change_tick_;
        box->changed = change_tick_;
        T& ref = box->value;
        slot = std::move(box);
        return ref;
    }
    // Inserts a default value unless the resource exists already.
    template <class T>
    T& init_resource() {
        if (auto* box = resource_box<T>()) {
            return box->value;
        }
        return insert_resource(T{});
    }
    template <class T>
    bool remove_resource() {
        return resources_.erase(type_key<T>()) > 0;
    }
    template <class T>
    [[nodiscard]] bool has_resource() const {
        return resources_.contains(type_key<T>());
    }
    template <class T>
    [[nodiscard]] const T* resource() const {
        auto it = resources_.find(type_key<T>());
        return it == resources_.end() ? nullptr : &static_cast<const ResourceBox<T>&>(*it->second).value;
    }
    // Write access; marks the resource changed.
    template <class T>
    [[nodiscard]] T* resource_mut() {
        auto* box = resource_box<T>();
        if (box == nullptr) {
            return nullptr;
        }
        box->changed = change_tick_;
        return &box->value;
    }
    template <class T>
    [[nodiscard]] ResourceBox<T>* resource_box() {
        auto it = resources_.find(type_key<T>());
        return it == resources_.end() ? nullptr : static_cast<ResourceBox<T>*>(it->second.get());
    }

    // ---- change ticks ----
    [[nodiscard]] Tick change_tick() const { return change_tick_; }
    Tick increment_change_tick() { return ++change_tick_; }

  private:
    struct Slot {
        std::uint32_t generation = 0;
        bool alive = false;
    };
    void detach_from_parent(Entity child);
    void remove_components(Entity e);

    template <class T>
    [[gnu::noinline]] ComponentStorage<T>& add_storage() {
        const std::uint32_t index = component_index<T>();
        if (index >= storage_by_index_.size()) {
            storage_by_index_.resize(std::size_t{index} + 1, nullptr);
        }
        auto& owned = storages_.emplace_back(std::make_unique<ComponentStorage<T>>());
        storage_by_index_[index] = owned.get();
        return static_cast<ComponentStorage<T>&>(*owned);
    }

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t live_count_ = 0;
    // Every storage of this world in creation order, and the same storages by component index (null
    // for types this world has never stored).
    std::vector<std::unique_ptr<StorageBase>> storages_;
    std::vector<StorageBase*> storage_by_index_;
    std::unordered_map<TypeKey, std::unique_ptr<ResourceSlot>> resources_;
    // Starts above 0 so that a system's first run (last run 0) sees everything as new.
    Tick change_tick_ = 1;
};

} // namespace velmora
