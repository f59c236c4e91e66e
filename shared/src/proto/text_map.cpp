#include "proto/text_map.hpp"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace velmora::proto {
namespace {

std::uint64_t hash_of(std::string_view key) {
    return std::hash<std::string_view>{}(key);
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
}

bool TextMap::insert_or_assign(std::string_view key, std::string_view value) {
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
    if (index_.empty() && count_ <= kLinearLimit) {
        return true;
    }
    (void)commit_indexed(false); // without a probe limit it always succeeds
    return true;
}

bool operator==(const TextMap& a, const TextMap& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (const auto& [key, value] : a) {
        const auto it = b.find(key);
        if (it == b.end() || it->second != value) {
            return false;
        }
    }
    return true;
}

void TextMap::begin_decoding(std::size_t entries, const char* bytes, std::size_t size) {
    index_.clear();
    count_ = 0;
    chars_at_ = entries * sizeof(Entry);
    data_.resize(chars_at_ + size);
    if (size > 0) {
        std::memcpy(data_.data() + chars_at_, bytes, size);
    }
}

std::size_t TextMap::position_among(std::string_view key, std::size_t count, std::size_t* probes) const {
    if (index_.empty()) {
        return linear_position(key, count);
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
        if (key_at(stored - 1) == key) {
            return stored - 1;
        }
    }
}

bool TextMap::commit_indexed(bool limit_probes) {
    const std::size_t last = count_ - 1;
    std::size_t probes = 0;
    const std::size_t earlier = position_among(key_at(last), last, limit_probes ? &probes : nullptr);
    if (probes > kMaxProbes) {
        clear();
        return false;
    }
    if (earlier != last) {
        merge_last_into(earlier);
        return true;
    }
    // At most half of the slots in use keeps probe runs short.
    if (count_ * 2 > index_.size()) {
        rebuild_index(std::bit_ceil(count_ * 4));
    } else {
        place(last);
    }
    return true;
}

void TextMap::rebuild_index(std::size_t slots) {
    index_.assign(slots, kEmptySlot);
    for (std::size_t i = 0; i < count_; ++i) {
        place(i);
    }
}

void TextMap::place(std::size_t position) {
    const std::size_t mask = index_.size() - 1;
    std::size_t slot = hash_of(key_at(position)) & mask;
    while (index_[slot] != kEmptySlot) {
        slot = (slot + 1) & mask;
    }
    index_[slot] = static_cast<std::uint32_t>(position + 1);
}

} // namespace velmora::proto
