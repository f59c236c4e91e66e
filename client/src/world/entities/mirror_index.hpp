#pragma once

#include "world/entity_id.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora::client {

// An `EntityId` seen through: its text is borrowed, so making a key never allocates. Valid only
// while the text it was made from is.
struct IdKey {
    EntityIdKind kind = EntityIdKind::Chest;
    std::string_view text;   // a character key or NPC id
    std::uint64_t value = 0; // a mob or corpse number, or a tile as (x << 32 | z)
    bool operator==(const IdKey&) const = default;
};

[[nodiscard]] IdKey key_of(const EntityId& id);
[[nodiscard]] IdKey text_key(EntityIdKind kind, std::string_view text);
[[nodiscard]] IdKey number_key(EntityIdKind kind, std::uint32_t number);
[[nodiscard]] IdKey tile_key(EntityIdKind kind, TilePos tile);
[[nodiscard]] std::size_t hash_of(const IdKey& key);

// A hash table from keys to values for one frame's work, open addressed in one array whose
// memory is kept from frame to frame. The first value stored under a key stays.
template <class V>
class FrameIndex {
  public:
    // Empties the table and makes room for `expected` entries.
    void reset(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < expected * 2) {
            capacity *= 2;
        }
        slots_.assign(capacity, Slot{});
        size_ = 0;
    }
    [[nodiscard]] V* find(const IdKey& key) {
        if (slots_.empty()) {
            return nullptr;
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash_of(key) & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (!slot.used) {
                return nullptr;
            }
            if (slot.key == key) {
                return &slot.value;
            }
        }
    }
    // Stores `value` unless the key is there already; false then.
    bool insert(const IdKey& key, const V& value) {
        if ((size_ + 1) * 2 > slots_.size()) {
            grow();
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash_of(key) & mask;; at = (at + 1) & mask) {
            Slot& slot = slots_[at];
            if (!slot.used) {
                slot = Slot{key, value, true};
                ++size_;
                return true;
            }
            if (slot.key == key) {
                return false;
            }
        }
    }
    template <class F>
    void for_each(F&& fn) {
        for (Slot& slot : slots_) {
            if (slot.used) {
                fn(slot.key, slot.value);
            }
        }
    }

  private:
    struct Slot {
        IdKey key;
        V value{};
        bool used = false;
    };
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
        size_ = 0;
        for (const Slot& slot : old) {
            if (slot.used) {
                insert(slot.key, slot.value);
            }
        }
    }
    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

} // namespace velmora::client
