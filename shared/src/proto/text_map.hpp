#pragma once

#include "proto/open_index.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velmora::proto {

// A map from text to text (an equipment slot to an item name), stored flat in one buffer: a table of
// entries (offsets of each key and value), then the characters of every entry, so a decoded map costs
// one allocation and one copy of its bytes instead of two strings per entry. Entries keep arrival
// order; a key given again keeps its first position and takes the later value. Small maps are
// searched linearly, larger ones get an open-addressing index of entry positions.
class TextMap {
  public:
    using key_type = std::string_view;
    using mapped_type = std::string_view;
    using value_type = std::pair<std::string_view, std::string_view>;

    // Yields entries by value: views into the map, valid until the map changes.
    class const_iterator {
      public:
        using value_type = TextMap::value_type;
        using reference = value_type;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::input_iterator_tag;
        struct Arrow {
            value_type entry;
            const value_type* operator->() const { return &entry; }
        };

        const_iterator() = default;
        value_type operator*() const { return map_->entry_at(position_); }
        Arrow operator->() const { return Arrow{**this}; }
        const_iterator& operator++() {
            ++position_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++position_;
            return before;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.position_ == b.position_;
        }

      private:
        friend class TextMap;
        const_iterator(const TextMap* map, std::size_t position) : map_(map), position_(position) {}
        const TextMap* map_ = nullptr;
        std::size_t position_ = 0;
    };
    using iterator = const_iterator;

    TextMap() = default;
    TextMap(const TextMap&) = default;
    TextMap& operator=(const TextMap&) = default;
    // A moved-from map is empty.
    TextMap(TextMap&& other) noexcept
        : data_(std::move(other.data_)), count_(std::exchange(other.count_, 0)),
          chars_at_(std::exchange(other.chars_at_, 0)), index_(std::move(other.index_)),
          wire_entries_(other.wire_entries_) {
        other.clear();
    }
    TextMap& operator=(TextMap&& other) noexcept {
        data_ = std::move(other.data_);
        count_ = std::exchange(other.count_, 0);
        chars_at_ = std::exchange(other.chars_at_, 0);
        index_ = std::move(other.index_);
        wire_entries_ = other.wire_entries_;
        other.clear();
        return *this;
    }
    ~TextMap() = default;
    TextMap(std::initializer_list<value_type> entries);

    [[nodiscard]] std::size_t size() const noexcept { return count_; }
    [[nodiscard]] bool empty() const noexcept { return count_ == 0; }
    [[nodiscard]] const_iterator begin() const noexcept { return {this, 0}; }
    [[nodiscard]] const_iterator end() const noexcept { return {this, count_}; }

    [[nodiscard]] const_iterator find(std::string_view key) const {
        return {this, position_among(key, count_)};
    }
    [[nodiscard]] bool contains(std::string_view key) const { return find(key) != end(); }

    void clear() noexcept;
    // Returns whether the key was new; an existing key gets the new value.
    bool insert_or_assign(std::string_view key, std::string_view value);

    // Order-insensitive: equal when both hold the same keys with equal values.
    friend bool operator==(const TextMap& a, const TextMap& b);

    // For the decoder, once it has checked every text of a map in the payload: begin_decoding() takes
    // the bytes of all `entries` at once, then add_decoded() takes each entry as views into those
    // bytes, in order, once per entry and no more. A key that needed more than kMaxProbes steps to place is
    // refused (add_decoded() returns false and the map is left empty): only keys crafted to collide come
    // close.
    static constexpr std::size_t kMaxProbes = OpenIndex::kMaxProbes;
    // The map's characters are then the payload's bytes of the map, entry lengths included, which lets
    // decoded_from() recognise them when they come again.
    void begin_decoding(std::size_t entries, const char* bytes, std::size_t size);
    [[nodiscard]] bool add_decoded(const char* bytes, std::string_view key, std::string_view value) {
        const std::size_t last = count_;
        set_entry(last, Entry{static_cast<std::uint32_t>(key.data() - bytes),
                              static_cast<std::uint32_t>(key.size()),
                              static_cast<std::uint32_t>(value.data() - bytes),
                              static_cast<std::uint32_t>(value.size())});
        ++count_;
        if (index_.empty() && last < kLinearLimit) {
            // The common small map: compare with the earlier keys in place.
            const std::size_t earlier = linear_position(key, last);
            if (earlier != last) {
                merge_last_into(earlier);
            }
            return true;
        }
        return commit_indexed();
    }

    // Where an entry's texts lie among the map's characters.
    struct Entry {
        std::uint32_t key_at; // offsets from the start of the characters
        std::uint32_t key_size;
        std::uint32_t value_at;
        std::uint32_t value_size;
    };
    // Maps of up to this many entries are searched linearly, larger ones get an index.
    static constexpr std::size_t kLinearLimit = 16;
    // For the decoder of a small map, once it has checked every text and merged repeated keys: takes
    // `size` bytes of characters and `count` entries (at most kLinearLimit, distinct keys) lying in them.
    // `wire_entries` is the number of entries the payload gave, repeated keys included.
    void assign_decoded(std::size_t wire_entries, const char* bytes, std::size_t size, const Entry* entries,
                        std::size_t count);

    // Whether the `available` bytes at `bytes` start with the payload bytes this map was decoded from,
    // as a map of `wire_entries` entries; if so, `size` is their number. The same bytes decode to the
    // same map, so a decoder can keep it as it is.
    [[nodiscard]] bool decoded_from(std::uint64_t wire_entries, const std::uint8_t* bytes,
                                    std::size_t available, std::size_t& size) const noexcept {
        if (wire_entries_ != wire_entries) {
            return false;
        }
        size = data_.size() - chars_at_;
        return size <= available && (size == 0 || std::memcmp(chars(), bytes, size) == 0);
    }

  private:
    // Entries are copied in and out: the table sits in a character buffer with no alignment promise.
    [[nodiscard]] Entry entry(std::size_t position) const {
        Entry e;
        std::memcpy(&e, data_.data() + position * sizeof(Entry), sizeof(Entry));
        return e;
    }
    void set_entry(std::size_t position, const Entry& e) {
        std::memcpy(data_.data() + position * sizeof(Entry), &e, sizeof(Entry));
    }
    [[nodiscard]] const char* chars() const noexcept { return data_.data() + chars_at_; }
    [[nodiscard]] std::string_view key_at(std::size_t position) const {
        const Entry e = entry(position);
        return {chars() + e.key_at, e.key_size};
    }
    [[nodiscard]] value_type entry_at(std::size_t position) const {
        const Entry e = entry(position);
        return {std::string_view(chars() + e.key_at, e.key_size),
                std::string_view(chars() + e.value_at, e.value_size)};
    }

    [[nodiscard]] std::size_t linear_position(std::string_view key, std::size_t count) const {
        for (std::size_t i = 0; i < count; ++i) {
            if (key_at(i) == key) {
                return i;
            }
        }
        return count;
    }
    // Position of `key` among the first `count` entries (all of them indexed when there is an index),
    // or `count` when absent.
    [[nodiscard]] std::size_t position_among(std::string_view key, std::size_t count) const;
    // Indexes the last entry of a map that has, or is about to get, an index, or merges it into an
    // earlier entry of the same key. Refuses an entry that took more than kMaxProbes steps to place,
    // and empties the map.
    [[nodiscard]] bool commit_indexed();
    // A key given again keeps its first position and takes the later value.
    void merge_last_into(std::size_t earlier) {
        Entry e = entry(earlier);
        const Entry last = entry(count_ - 1);
        e.value_at = last.value_at;
        e.value_size = last.value_size;
        set_entry(earlier, e);
        --count_;
    }
    void rebuild_index(std::size_t capacity, std::size_t count);

    std::string data_;         // the entry table (room for chars_at_ / 16 entries), then characters
    std::size_t count_ = 0;    // entries in use
    std::size_t chars_at_ = 0; // where the characters start in data_
    OpenIndex index_;          // empty while the map is small
    // Entries on the wire of the payload bytes that the characters are, when they are (see decoded_from).
    std::optional<std::uint64_t> wire_entries_;
};

} // namespace velmora::proto
