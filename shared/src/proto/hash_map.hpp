#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmora::proto {

// Keyed collection of the protocol: entries live contiguously in arrival order (a key sent twice keeps
// its first position and its later value). Small maps, such as equipment, are searched linearly; larger
// ones get an open-addressing index of entry positions. Far fewer allocations than a node-based map,
// which keeps snapshot decoding fast.
template <class K, class V>
class HashMap {
  public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    HashMap() = default;
    HashMap(std::initializer_list<value_type> entries) {
        for (const auto& entry : entries) {
            insert_or_assign(entry.first, entry.second);
        }
    }

    [[nodiscard]] std::size_t size() const noexcept { return entries_.size(); }
    [[nodiscard]] bool empty() const noexcept { return entries_.empty(); }
    iterator begin() noexcept { return entries_.begin(); }
    iterator end() noexcept { return entries_.end(); }
    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator end() const noexcept { return entries_.end(); }

    void clear() noexcept {
        entries_.clear();
        index_.clear();
    }
    // Room for `count` entries without reallocating the entries or rebuilding the index.
    void reserve(std::size_t count) {
        entries_.reserve(count);
        if (count > kLinearLimit && index_.size() < count * 4) {
            rebuild_index(std::bit_ceil(count * 4));
        }
    }

    template <class Key>
    [[nodiscard]] iterator find(const Key& key) {
        return entries_.begin() + static_cast<std::ptrdiff_t>(position_of(key));
    }
    template <class Key>
    [[nodiscard]] const_iterator find(const Key& key) const {
        return entries_.begin() + static_cast<std::ptrdiff_t>(position_of(key));
    }
    template <class Key>
    [[nodiscard]] bool contains(const Key& key) const {
        return position_of(key) != entries_.size();
    }

    // Returns the entry and whether it was new; an existing key gets the new value.
    std::pair<iterator, bool> insert_or_assign(K key, V value) {
        const std::size_t at = position_of(key);
        if (at != entries_.size()) {
            entries_[at].second = std::move(value);
            return {entries_.begin() + static_cast<std::ptrdiff_t>(at), false};
        }
        entries_.emplace_back(std::move(key), std::move(value));
        index_new_entry();
        return {entries_.end() - 1, true};
    }

    // For decoders, which fill an entry in place: append_pending() adds a default entry at the end, and
    // commit_pending() then makes it findable, or moves its value into an earlier entry of the same key.
    // Nothing but commit_pending() or discard_pending() may follow append_pending().
    // commit_pending() refuses (and drops) the entry when finding its place took more than kMaxProbes
    // steps: honest keys never come close, so only keys crafted to collide are refused, and a hostile
    // peer cannot make inserting or finding cost more than that per key.
    static constexpr std::size_t kMaxProbes = 256;

    value_type& append_pending() { return entries_.emplace_back(); }
    void discard_pending() { entries_.pop_back(); }
    [[nodiscard]] bool commit_pending() {
        const std::size_t last = entries_.size() - 1;
        std::size_t probes = 0;
        const std::size_t earlier = position_among(entries_[last].first, last, &probes);
        if (probes > kMaxProbes) {
            entries_.pop_back();
            return false;
        }
        if (earlier != last) {
            entries_[earlier].second = std::move(entries_[last].second);
            entries_.pop_back();
            return true;
        }
        index_new_entry();
        return true;
    }

    // Order-insensitive: equal when both hold the same keys with equal values.
    friend bool operator==(const HashMap& a, const HashMap& b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (const auto& [key, value] : a.entries_) {
            const auto it = b.find(key);
            if (it == b.end() || !(it->second == value)) {
                return false;
            }
        }
        return true;
    }

  private:
    static constexpr std::size_t kLinearLimit = 16;
    static constexpr std::uint32_t kEmptySlot = 0; // slots hold entry position + 1

    template <class Key>
    static std::uint64_t hash_of(const Key& key) {
        if constexpr (std::is_integral_v<K>) {
            // Finalizer of a 64-bit mixer: spreads consecutive numbers over the whole table.
            std::uint64_t x = static_cast<std::uint64_t>(static_cast<K>(key));
            x ^= x >> 33;
            x *= 0xff51afd7ed558ccdULL;
            x ^= x >> 33;
            x *= 0xc4ceb9fe1a85ec53ULL;
            x ^= x >> 33;
            return x;
        } else {
            return std::hash<std::string_view>{}(std::string_view(key));
        }
    }

    template <class Key>
    static bool same_key(const K& stored, const Key& key) {
        if constexpr (std::is_integral_v<K>) {
            return stored == static_cast<K>(key);
        } else {
            return std::string_view(stored) == std::string_view(key);
        }
    }

    template <class Key>
    std::size_t position_of(const Key& key) const {
        return position_among(key, entries_.size());
    }

    // Position of `key` among the first `count` entries (all of them indexed when there is an index),
    // or `count` when absent. Counts the index slots it visits into `probes` when given.
    template <class Key>
    std::size_t position_among(const Key& key, std::size_t count, std::size_t* probes = nullptr) const {
        if (index_.empty()) {
            for (std::size_t i = 0; i < count; ++i) {
                if (same_key(entries_[i].first, key)) {
                    return i;
                }
            }
            return count;
        }
        const std::size_t mask = index_.size() - 1;
        for (std::size_t slot = hash_of(key) & mask;; slot = (slot + 1) & mask) {
            if (probes != nullptr && ++*probes > kMaxProbes) {
                return count;
            }
            const std::uint32_t stored = index_[slot];
            if (stored == kEmptySlot) {
                return count;
            }
            if (same_key(entries_[stored - 1].first, key)) {
                return stored - 1;
            }
        }
    }

    void index_new_entry() {
        const std::size_t count = entries_.size();
        if (count <= kLinearLimit && index_.empty()) {
            return;
        }
        // At most a quarter of the slots in use keeps probe runs short.
        if (count * 4 > index_.size()) {
            rebuild_index(std::bit_ceil(count * 8));
            return;
        }
        place(count - 1);
    }

    void rebuild_index(std::size_t slots) {
        index_.assign(slots, kEmptySlot);
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            place(i);
        }
    }

    void place(std::size_t position) {
        const std::size_t mask = index_.size() - 1;
        std::size_t slot = hash_of(entries_[position].first) & mask;
        while (index_[slot] != kEmptySlot) {
            slot = (slot + 1) & mask;
        }
        index_[slot] = static_cast<std::uint32_t>(position + 1);
    }

    std::vector<value_type> entries_;
    std::vector<std::uint32_t> index_;
};

} // namespace velmora::proto
