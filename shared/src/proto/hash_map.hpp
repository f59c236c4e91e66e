#pragma once

#include "proto/key_hash.hpp"
#include "proto/open_index.hpp"

#include <cstddef>
#include <cstdint>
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
// which keeps snapshot decoding fast. A decoder may keep the entries of an earlier value as spares
// past the live ones and decode over them, reusing what they hold allocated; spares are never seen.
// While each position gets the key it had, as the entities of a steady world do, the index of the
// earlier value stays as it is.
template <class K, class V>
class HashMap {
  public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    HashMap() = default;
    HashMap(const HashMap&) = default;
    HashMap& operator=(const HashMap&) = default;
    // A moved-from map is empty.
    HashMap(HashMap&& other) noexcept
        : entries_(std::move(other.entries_)), index_(std::move(other.index_)),
          size_(std::exchange(other.size_, 0)), indexed_spares_(std::exchange(other.indexed_spares_, 0)) {
        other.clear();
    }
    HashMap& operator=(HashMap&& other) noexcept {
        entries_ = std::move(other.entries_);
        index_ = std::move(other.index_);
        size_ = std::exchange(other.size_, 0);
        indexed_spares_ = std::exchange(other.indexed_spares_, 0);
        other.clear();
        return *this;
    }
    ~HashMap() = default;
    HashMap(std::initializer_list<value_type> entries) {
        for (const auto& entry : entries) {
            insert_or_assign(entry.first, entry.second);
        }
    }

    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    iterator begin() noexcept { return entries_.begin(); }
    iterator end() noexcept { return entries_.begin() + static_cast<std::ptrdiff_t>(size_); }
    const_iterator begin() const noexcept { return entries_.begin(); }
    const_iterator end() const noexcept { return entries_.begin() + static_cast<std::ptrdiff_t>(size_); }

    void clear() noexcept {
        entries_.clear();
        index_.clear();
        size_ = 0;
        indexed_spares_ = 0;
    }
    // Room for `count` entries without reallocating the entries or rebuilding the index.
    void reserve(std::size_t count) {
        entries_.reserve(count);
        if (count > kLinearLimit && !index_.has_room_for(count)) {
            rebuild_index(count, size_);
            indexed_spares_ = 0;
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
        return position_of(key) != size_;
    }

    // Returns the entry and whether it was new; an existing key gets the new value.
    std::pair<iterator, bool> insert_or_assign(K key, V value) {
        const std::size_t at = position_of(key);
        if (at != size_) {
            entries_[at].second = std::move(value);
            return {entries_.begin() + static_cast<std::ptrdiff_t>(at), false};
        }
        value_type& entry = append_pending();
        entry.first = std::move(key);
        entry.second = std::move(value);
        index_new_entry();
        return {entries_.begin() + static_cast<std::ptrdiff_t>(size_ - 1), true};
    }

    // For decoders, which fill an entry in place: append_pending() adds an entry at the end (a spare
    // to decode over, or else a default one), and commit_pending() then makes it findable, or moves
    // its value into an earlier entry of the same key. Nothing but commit_pending() or
    // discard_pending() may follow append_pending(). `same_key_as_spare` tells commit_pending() that the
    // key written over the spare equals the key the spare had.
    // commit_pending() refuses (and drops) the entry when finding its place took more than kMaxProbes
    // steps: honest keys never come close, so only keys crafted to collide are refused, and a hostile
    // peer cannot make inserting or finding cost more than that per key.
    static constexpr std::size_t kMaxProbes = OpenIndex::kMaxProbes;

    value_type& append_pending() {
        if (size_ < entries_.size()) {
            return entries_[size_++];
        }
        ++size_;
        return entries_.emplace_back();
    }
    void discard_pending() {
        --size_;
        if (indexed_spares_ != 0) {
            // The decoder gives up: index what is left, and nothing else.
            stop_reusing_index(size_);
        }
    }
    [[nodiscard]] bool commit_pending(bool same_key_as_spare = false) {
        const std::size_t last = size_ - 1;
        if (indexed_spares_ != 0) {
            if (last < indexed_spares_) {
                if (same_key_as_spare) [[likely]] {
                    // The earlier value's index already places this key here.
                    return true;
                }
                // A new key: the index keeps the positions before it and loses those after.
                stop_reusing_index(last);
            } else {
                // Past the earlier value's entries, all of which kept their keys: the index is right.
                indexed_spares_ = 0;
            }
        }
        if (index_.empty() && last < kLinearLimit) {
            // A small map stays unindexed: a linear search is all it takes.
            const std::size_t earlier = linear_position(entries_[last].first, last);
            if (earlier != last) {
                merge_last_into(earlier);
            }
            return true;
        }
        return commit_indexed(last);
    }

    // Makes every entry a spare for a decoder to decode over: the map is empty, what the entries
    // hold stays allocated, and so does the index while the decoder gives the spares their own keys.
    // drop_spares() then frees the spares the decoder did not use.
    void keep_entries_as_spares() noexcept {
        indexed_spares_ = index_.empty() ? 0 : size_;
        size_ = 0;
    }
    void drop_spares() {
        if (indexed_spares_ > size_) {
            // Fewer entries than before, each with its earlier key: the index still places the rest.
            stop_reusing_index(size_);
        }
        indexed_spares_ = 0;
        entries_.erase(end(), entries_.end());
    }

    // Order-insensitive: equal when both hold the same keys with equal values.
    friend bool operator==(const HashMap& a, const HashMap& b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (const auto& [key, value] : a) {
            const auto it = b.find(key);
            if (it == b.end() || !(it->second == value)) {
                return false;
            }
        }
        return true;
    }

  private:
    static constexpr std::size_t kLinearLimit = 16;

    template <class Key>
    static std::uint64_t hash_of(const Key& key) {
        if constexpr (std::is_integral_v<K>) {
            return number_key_hash(static_cast<std::uint64_t>(static_cast<K>(key)));
        } else {
            return text_key_hash(std::string_view(key));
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
        if (index_.empty()) {
            return linear_position(key, size_);
        }
        return index_.find(
            hash_of(key), [&](std::size_t at) { return same_key(entries_[at].first, key); }, size_);
    }

    template <class Key>
    std::size_t linear_position(const Key& key, std::size_t count) const {
        for (std::size_t i = 0; i < count; ++i) {
            if (same_key(entries_[i].first, key)) {
                return i;
            }
        }
        return count;
    }

    // commit_pending() for a map that has, or is about to get, an index.
    [[nodiscard, gnu::noinline]] bool commit_indexed(std::size_t last) {
        if (!index_.has_room_for(last + 1)) {
            // Room for as many entries again; the earlier entries hold distinct keys.
            rebuild_index((last + 1) * 2, last);
        }
        const K& key = entries_[last].first;
        const std::size_t earlier = index_.find_or_place(
            hash_of(key), [&](std::size_t at) { return same_key(entries_[at].first, key); }, last);
        if (earlier == OpenIndex::kRefused) {
            --size_;
            return false;
        }
        if (earlier != last) {
            merge_last_into(earlier);
        }
        return true;
    }

    // A key sent again keeps its first position and takes the later value; the last entry becomes a
    // spare.
    void merge_last_into(std::size_t earlier) {
        using std::swap;
        swap(entries_[earlier].second, entries_[size_ - 1].second);
        --size_;
    }

    void index_new_entry() {
        const std::size_t count = size_;
        if (count <= kLinearLimit && index_.empty()) {
            return;
        }
        if (!index_.has_room_for(count)) {
            rebuild_index(count * 2, count);
            return;
        }
        index_.place(hash_of(entries_[count - 1].first), count - 1);
    }

    void rebuild_index(std::size_t capacity, std::size_t count) {
        index_.rebuild(capacity, count, [&](std::size_t at) { return hash_of(entries_[at].first); });
    }

    // Indexes the first `count` entries afresh, in an index with room for as many entries as before;
    // as few as a small map has go without.
    void stop_reusing_index(std::size_t count) {
        if (count <= kLinearLimit) {
            index_.clear();
        } else {
            rebuild_index(indexed_spares_, count);
        }
        indexed_spares_ = 0;
    }

    std::vector<value_type> entries_; // the live entries, then any spares
    OpenIndex index_;
    std::size_t size_ = 0; // live entries
    // While decoding over an earlier value: the number of its entries, which the index still places
    // where they were; every entry before size_ has the key that the earlier value had there.
    std::size_t indexed_spares_ = 0;
};

} // namespace velmora::proto
