#pragma once

#include "proto/decode_error.hpp"
#include "proto/text_map.hpp"
#include "proto/wire_limits.hpp"
#include "proto/wire_reader.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Decoding a text map: the map keeps the payload's bytes of all its entries in one copy.
namespace velmora::proto {

namespace wire_detail {

// A small map's key in one word: its length in the top byte and up to its first seven bytes below,
// which is the whole key when it is that short. The key lies at `key` with `available` bytes readable.
[[nodiscard]] VELMORA_HOT_INLINE std::uint64_t key_fingerprint(const std::uint8_t* key, std::size_t size,
                                                               std::size_t available) noexcept {
    std::uint64_t word = 0;
    if (available >= 8) {
        std::memcpy(&word, key, 8);
    } else {
        std::memcpy(&word, key, available);
    }
    const std::size_t kept = size < 7 ? size : 7;
    const std::uint64_t mask = kept == 0 ? 0 : ~std::uint64_t{0} >> (64 - 8 * kept);
    return (word & mask) | (std::uint64_t{size} << 56);
}

// Whether two keys of a small map, with equal fingerprints, are the same.
[[nodiscard]] inline bool same_long_key(const std::uint8_t* bytes, const TextMap::Entry& a,
                                        const TextMap::Entry& b) noexcept {
    return a.key_size <= 7 || std::memcmp(bytes + a.key_at, bytes + b.key_at, a.key_size) == 0;
}

// Whether the `size` bytes at `p` are all ASCII, a word at a time (the last word may overlap the one
// before).
[[nodiscard]] VELMORA_HOT_INLINE bool all_ascii(const std::uint8_t* p, std::size_t size) noexcept {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::uint64_t seen = 0;
    if (size >= 8) {
        for (std::size_t i = 0; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            seen |= word;
        }
        std::uint64_t last;
        std::memcpy(&last, p + size - 8, 8);
        seen |= last;
    } else {
        for (std::size_t i = 0; i < size; ++i) {
            seen |= p[i];
        }
    }
    return (seen & kHighBits) == 0;
}

// The common map: a few short ASCII texts. Walks the entries by their one-byte lengths, checks the
// characters of all texts with one sweep over their bytes (lengths below 128 are ASCII too) and merges
// a repeated key into its first entry. Returns the number of bytes and sets `kept`, or returns 0 when
// the map is anything else (a longer or wider length, a non-ASCII byte, missing bytes): the exact
// reader then takes over.
[[nodiscard]] inline std::size_t scan_short_ascii_entries(const std::uint8_t* start, std::size_t available,
                                                          std::size_t count, TextMap::Entry* entries,
                                                          std::size_t& kept) {
    std::size_t at = 0;
    std::size_t found = 0; // distinct keys so far
    std::array<std::uint64_t, TextMap::kLinearLimit> fingerprints;
    for (std::size_t i = 0; i < count; ++i) {
        if (available - at < 2) {
            return 0;
        }
        const std::uint8_t key_size = start[at];
        if (key_size >= 128 || available - at - 1 < key_size + std::size_t{1}) {
            return 0;
        }
        const std::size_t value_length_at = at + 1 + key_size;
        const std::uint8_t value_size = start[value_length_at];
        if (value_size >= 128 || available - value_length_at - 1 < value_size) {
            return 0;
        }
        const TextMap::Entry entry{static_cast<std::uint32_t>(at + 1), key_size,
                                   static_cast<std::uint32_t>(value_length_at + 1), value_size};
        const std::uint64_t fingerprint = key_fingerprint(start + at + 1, key_size, available - at - 1);
        at = value_length_at + 1 + value_size;
        // Earlier keys with the same fingerprint, found without a branch per key.
        std::uint32_t candidates = 0;
        for (std::size_t j = 0; j < found; ++j) {
            candidates |= static_cast<std::uint32_t>(fingerprints[j] == fingerprint) << j;
        }
        while (candidates != 0) {
            const auto j = static_cast<std::size_t>(std::countr_zero(candidates));
            if (same_long_key(start, entries[j], entry)) {
                break;
            }
            candidates &= candidates - 1;
        }
        if (candidates != 0) {
            // A key given again keeps its first position and takes the later value.
            TextMap::Entry& earlier = entries[std::countr_zero(candidates)];
            earlier.value_at = entry.value_at;
            earlier.value_size = entry.value_size;
        } else {
            fingerprints[found] = fingerprint;
            entries[found++] = entry;
        }
    }
    kept = found;
    return all_ascii(start, at) ? at : 0;
}

} // namespace wire_detail

// A flat text map: checks every text where it lies in the payload, then the map takes the bytes of all
// entries in one copy and records where each entry lies in them.
// A map decoded over one that came from the same bytes is kept as it is, as equipment mostly is.
[[nodiscard]] inline bool read_text_map(ReadCursor& in, TextMap& out) {
    using namespace wire_detail;
    std::uint64_t count = 0;
    if (!in.length(count)) {
        return false;
    }
    const std::uint8_t* start = in.position();
    if (std::size_t unchanged = 0; out.decoded_from(count, start, in.remaining(), unchanged)) {
        in.skip(unchanged);
        return true;
    }
    const auto* bytes = reinterpret_cast<const char*>(start);
    if (count <= TextMap::kLinearLimit) {
        std::array<TextMap::Entry, TextMap::kLinearLimit> entries;
        std::size_t kept = 0;
        if (const std::size_t size = scan_short_ascii_entries(
                start, in.remaining(), static_cast<std::size_t>(count), entries.data(), kept);
            size > 0 || count == 0) {
            in.skip(size);
            out.assign_decoded(static_cast<std::size_t>(count), bytes, size, entries.data(), kept);
            return true;
        }
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        if (i == kMaxCollectionEntries) {
            return in.fail(DecodeError::too_many_entries(count, kMaxCollectionEntries));
        }
        std::string_view key;
        std::string_view value;
        if (!in.text_view(key) || !in.text_view(value)) {
            return false;
        }
    }
    const auto size = static_cast<std::size_t>(in.position() - start);
    out.begin_decoding(static_cast<std::size_t>(count), bytes, size);
    DecodeError again_error;
    ReadCursor again(start, start + size, again_error);
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string_view key;
        std::string_view value;
        if (!again.text_view_again(key) || !again.text_view_again(value)) {
            return in.fail(again_error); // cannot happen: the same bytes were read before
        }
        if (!out.add_decoded(bytes, key, value)) {
            return in.fail(DecodeError::colliding_keys(TextMap::kMaxProbes));
        }
    }
    return true;
}

} // namespace velmora::proto
