#pragma once

#include <velmora/ecs/entity.hpp>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace velmora {

// Type-erased face of a component storage, used where the component type is not known
// (despawning an entity removes it from every storage).
class StorageBase {
  public:
    virtual ~StorageBase() = default;
    virtual bool remove(Entity e) = 0;
    [[nodiscard]] virtual bool contains(Entity e) const = 0;
    [[nodiscard]] virtual std::size_t size() const = 0;
    [[nodiscard]] virtual std::span<const Entity> entities() const = 0;
};

// Sparse set: `sparse_[entity.index]` holds the position in the dense arrays, which keep the
// entity, the component and its added/changed ticks side by side for fast iteration.
template <class T>
class ComponentStorage final : public StorageBase {
  public:
    static constexpr std::uint32_t npos = UINT32_MAX;

    [[nodiscard]] std::uint32_t index_of(Entity e) const {
        if (e.index >= sparse_.size()) {
            return npos;
        }
        const std::uint32_t d = sparse_[e.index];
        if (d == npos || entities_[d] != e) {
            return npos;
        }
        return d;
    }
    // For an entity known to be alive: every component of a despawned entity is removed, so
    // the sparse entry alone decides and the generation check can be skipped.
    [[nodiscard]] std::uint32_t index_of_live(Entity e) const {
        return e.index < sparse_.size() ? sparse_[e.index] : npos;
    }
    [[nodiscard]] bool contains(Entity e) const override { return index_of(e) != npos; }
    [[nodiscard]] std::size_t size() const override { return entities_.size(); }
    [[nodiscard]] std::span<const Entity> entities() const override { return entities_; }

    [[nodiscard]] T* get(Entity e) {
        const std::uint32_t d = index_of(e);
        return d == npos ? nullptr : &data_[d];
    }
    [[nodiscard]] const T* get(Entity e) const {
        const std::uint32_t d = index_of(e);
        return d == npos ? nullptr : &data_[d];
    }

    // Inserts or replaces; a replacement counts as a change, a new component as added and changed.
    T& insert(Entity e, T value, Tick tick) {
        const std::uint32_t d = index_of(e);
        if (d != npos) {
            data_[d] = std::move(value);
            changed_[d] = tick;
            return data_[d];
        }
        if (e.index >= sparse_.size()) {
            sparse_.resize(std::size_t{e.index} + 1, npos);
        }
        sparse_[e.index] = static_cast<std::uint32_t>(entities_.size());
        entities_.push_back(e);
        data_.push_back(std::move(value));
        added_.push_back(tick);
        changed_.push_back(tick);
        return data_.back();
    }

    // Swap-remove: the last element takes the removed one's place.
    bool remove(Entity e) override {
        const std::uint32_t d = index_of(e);
        if (d == npos) {
            return false;
        }
        const std::uint32_t last = static_cast<std::uint32_t>(entities_.size() - 1);
        if (d != last) {
            entities_[d] = entities_[last];
            data_[d] = std::move(data_[last]);
            added_[d] = added_[last];
            changed_[d] = changed_[last];
            sparse_[entities_[d].index] = d;
        }
        entities_.pop_back();
        data_.pop_back();
        added_.pop_back();
        changed_.pop_back();
        sparse_[e.index] = npos;
        return true;
    }

    [[nodiscard]] Entity entity_at(std::uint32_t d) const { return entities_[d]; }
    [[nodiscard]] T& at(std::uint32_t d) { return data_[d]; }
    [[nodiscard]] const T& at(std::uint32_t d) const { return data_[d]; }
    [[nodiscard]] Tick added_tick(std::uint32_t d) const { return added_[d]; }
    [[nodiscard]] Tick changed_tick(std::uint32_t d) const { return changed_[d]; }
    void mark_changed(std::uint32_t d, Tick tick) { changed_[d] = tick; }

  private:
    std::vector<std::uint32_t> sparse_;
    std::vector<Entity> entities_;
    std::vector<T> data_;
    std::vector<Tick> added_;
    std::vector<Tick> changed_;
};

} // namespace velmora
