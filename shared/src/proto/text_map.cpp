/*
 * Changes, compares and searches the flat map, whose single buffer holds the entry table and then
 * the characters. Entries come either one at a time through insert_or_assign, or from the decoder,
 * which hands over all characters at once and then the entries. Offsets count from the start of
 * the characters, so the table can grow without rewriting them. Both ways keep keys distinct,
 * which lookup and comparison rely on.
 */
#include "proto/text_map.hpp"

#include "proto/key_hash.hpp"

#include <cstdio>
#include <cstdlib>

namespace velmora::proto {
namespace {

std::uint64_t hash_of(std::string_view key) {
    return text_key_hash(key);
}

// Offsets are 32 bits: far beyond any frame, so only a broken caller could get past them.
std::uint32_t offset(std::size_t value) {
    if (value > UINT32_MAX) {
        std::fputs("text map: over 4 GiB of text\n", stderr);
        std::abort();
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

TextMap::TextMap(std::initializer_list<value_type> entries) {
    for (const auto& [key, value] : entries) {
        insert_or_assign(key, value);
    }
}

void TextMap::clear() noexcept {
    data_.clear();
    count_ = 0;
    chars_at_ = 0;
    index_.clear();
    wire_entries_.reset();
}

bool TextMap::insert_or_assign(std::string_view key, std::string_view value) {
    // From here the characters may stop being the payload's bytes, so decoded_from() must no
    // longer match them.
    wire_entries_.reset();
    const std::size_t at = position_among(key, count_);
    if (at != count_) {
        Entry e = entry(at);
        if (value.size() <= e.value_size) {
            // Fits where the old value was: repeated assignments of similar values do not grow.
            data_.replace(chars_at_ + e.value_at, value.size(), value);
        } else {
            e.value_at = offset(data_.size() - chars_at_);
            data_.append(value);
        }
        e.value_size = offset(value.size());
        set_entry(at, e);
        return false;
    }
    // An Entry takes 16 bytes: the first insertion into an empty map finds 16 > 0 and opens one
    // slot. A slot left over from a merged repeated key is used without growing the table.
    if ((count_ + 1) * sizeof(Entry) > chars_at_) {
        // Room for one more entry before the characters; their offsets do not move.
        data_.insert(chars_at_, sizeof(Entry), '\0');
        chars_at_ += sizeof(Entry);
    }
    const Entry e{offset(data_.size() - chars_at_), offset(key.size()),
                  offset(data_.size() - chars_at_ + key.size()), offset(value.size())};
    data_.append(key);
    data_.append(value);
    set_entry(count_, e);
    ++count_;
    // Without an index, the 17th entry is the first to get past this test.
    if (index_.empty() && count_ <= kLinearLimit) {
        return true;
    }
    // The key was looked for above: it is new, so it only needs a slot.
    if (!index_.has_room_for(count_)) {
        rebuild_index(count_ * 2, count_);
    } else {
        index_.place(hash_of(key_at(count_ - 1)), count_ - 1);
    }
    return true;
}

bool operator==(const TextMap& a, const TextMap& b) {
    if (a.size() != b.size()) {
        return false;
    }
    // One direction is enough: the sizes are equal and keys are distinct within each map, so b
    // cannot hold a key that a lacks.
    for (const auto& [key, value] : a) {
        const auto it = b.find(key);
        if (it == b.end() || it->second != value) {
            return false;
        }
    }
    return true;
}

// Sizes the table for all entries up front, 320 bytes for 20 of them, so add_decoded() writes in
// place and the characters never move.
void TextMap::begin_decoding(std::size_t entries, const char* bytes, std::size_t size) {
    index_.clear();
    wire_entries_ = entries;
    count_ = 0;
    chars_at_ = entries * sizeof(Entry);
    data_.resize(chars_at_ + size);
    if (size > 0) {
        std::memcpy(data_.data() + chars_at_, bytes, size);
    }
}

void TextMap::assign_decoded(std::size_t wire_entries, const char* bytes, std::size_t size,
                             const Entry* entries, std::size_t count) {
    index_.clear();
    wire_entries_ = wire_entries;
    count_ = count;
    chars_at_ = count * sizeof(Entry);
    data_.resize(chars_at_ + size);
    if (count > 0) {
        std::memcpy(data_.data(), entries, chars_at_);
    }
    if (size > 0) {
        std::memcpy(data_.data() + chars_at_, bytes, size);
    }
}

std::size_t TextMap::position_among(std::string_view key, std::size_t count) const {
    if (index_.empty()) {
        return linear_position(key, count);
    }
    return index_.find(
        hash_of(key), [&](std::size_t at) { return key_at(at) == key; }, count);
}

bool TextMap::commit_indexed() {
    const std::size_t last = count_ - 1;
    // At the 17th distinct key the index is still empty: the rebuild takes the first 16 entries
    // with a capacity of 34, and the new one is placed below.
    if (!index_.has_room_for(count_)) {
        // Room for as many entries again; the earlier entries hold distinct keys.
        rebuild_index(count_ * 2, last);
    }
    const std::string_view key = key_at(last);
    const std::size_t earlier = index_.find_or_place(
        hash_of(key), [&](std::size_t at) { return key_at(at) == key; }, last);
    if (earlier == OpenIndex::kRefused) {
        clear();
        return false;
    }
    // A position other than last is an earlier entry with the same key. Merging lowers count_, so
    // the next decoded entry overwrites the freed slot.
    if (earlier != last) {
        merge_last_into(earlier);
    }
    return true;
}

void TextMap::rebuild_index(std::size_t capacity, std::size_t count) {
    index_.rebuild(capacity, count, [&](std::size_t at) { return hash_of(key_at(at)); });
}

} // namespace velmora::proto
