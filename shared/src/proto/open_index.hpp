#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::proto {

// The index of the protocol's maps, which keep their entries in arrival order: an open-addressing table
// of entry positions, probed linearly from each key's hash and kept at most half full so that probe runs
// stay short. The map owns the keys; the index asks it to hash or compare them by position. Each slot
// also keeps the high bits of its key's hash, so that keys are compared only when those agree.
class OpenIndex {
  public:
    // A key that needs more probes than this to place is refused: honest keys never come close, so only
    // keys crafted to collide are, and a hostile peer cannot make placing a key cost more than this.
    static constexpr std::size_t kMaxProbes = 256;
    // find_or_place() of a refused key.
    static constexpr std::size_t kRefused = SIZE_MAX;

    [[nodiscard]] bool empty() const noexcept { return slots_.empty(); }
    void clear() noexcept { slots_.clear(); }

    // Whether `count` entries leave the index at most half full.
    [[nodiscard]] bool has_room_for(std::size_t count) const noexcept { return count * 2 <= slots_.size(); }

    // Indexes the entries at positions 0 to count - 1, which hold distinct keys, in a table with room
    // for `capacity` entries.
    template <class HashAt>
    void rebuild(std::size_t capacity, std::size_t count, const HashAt& hash_at) {
        slots_.assign(std::bit_ceil(capacity * 2), Slot{});
        for (std::size_t position = 0; position < count; ++position) {
            place(hash_at(position), position);
        }
    }

    // The position of the entry whose key `is_key(position)` accepts, or `absent` when none is.
    template <class IsKey>
    [[nodiscard]] std::size_t find(std::uint64_t hash, const IsKey& is_key, std::size_t absent) const {
        const std::size_t mask = slots_.size() - 1;
        const std::uint32_t tag = tag_of(hash);
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const Slot stored = slots_[slot];
            if (stored.entry == kFree) {
                return absent;
            }
            if (stored.tag == tag && is_key(stored.entry - 1)) {
                return stored.entry - 1;
            }
        }
    }

    // Looks for an indexed entry whose key `is_key` accepts and returns its position; when there is none,
    // indexes the entry at `position` in the free slot the search ended on and returns `position`, in one
    // probe run. kRefused when the run is longer than kMaxProbes. Needs room for one more entry.
    template <class IsKey>
    [[nodiscard]] std::size_t find_or_place(std::uint64_t hash, const IsKey& is_key, std::size_t position) {
        const std::size_t mask = slots_.size() - 1;
        const std::uint32_t tag = tag_of(hash);
        std::size_t slot = hash & mask;
        for (std::size_t probes = 1; probes <= kMaxProbes; ++probes, slot = (slot + 1) & mask) {
            const Slot stored = slots_[slot];
            if (stored.entry == kFree) {
                slots_[slot] = Slot{static_cast<std::uint32_t>(position + 1), tag};
                return position;
            }
            if (stored.tag == tag && is_key(stored.entry - 1)) {
                return stored.entry - 1;
            }
        }
        return kRefused;
    }

    // Indexes the entry at `position`, whose key is not indexed yet. Needs room for one more entry.
    void place(std::uint64_t hash, std::size_t position) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = hash & mask;
        while (slots_[slot].entry != kFree) {
            slot = (slot + 1) & mask;
        }
        slots_[slot] = Slot{static_cast<std::uint32_t>(position + 1), tag_of(hash)};
    }

  private:
    static constexpr std::uint32_t kFree = 0;
    struct Slot {
        std::uint32_t entry = kFree; // the entry's position + 1
        std::uint32_t tag = 0;       // high bits of its key's hash
    };

    // The low bits of a hash pick the slot; the high bits tell most keys of one probe run apart.
    static std::uint32_t tag_of(std::uint64_t hash) noexcept {
        return static_cast<std::uint32_t>(hash >> 32);
    }

    std::vector<Slot> slots_;
};

} // namespace velmora::proto
