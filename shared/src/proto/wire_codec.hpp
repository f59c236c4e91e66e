#pragma once

#include "proto/decode_error.hpp"
#include "proto/hash_map.hpp"
#include "proto/record_fields.hpp"
#include "proto/text_map.hpp"
#include "proto/wire_reader.hpp"
#include "proto/wire_writer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// Reading and writing any protocol value by its C++ type: integers, floats, bools, texts, enumerations,
// optionals, lists, maps, pairs, records and messages.
namespace velmora::proto {

// Memory reserved ahead for a list or map is capped at this, whatever count the wire declares; the
// collection grows further only as its elements actually decode.
inline constexpr std::size_t kMaxReserveBytes = std::size_t{1} << 20;

// Largest number of entries of one list or map. The frame limit already bounds them to about a
// million; this tighter bound keeps what the client iterates each frame (entities, slots, lines)
// and what a hostile frame can make it allocate small.
inline constexpr std::uint64_t kMaxCollectionEntries = 65'536;

namespace wire_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V>
struct IsMap<HashMap<K, V>> : std::true_type {};
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};

// Entries worth reserving for a declared count: every entry takes at least one byte, so no more than
// the payload has left, and never more than kMaxReserveBytes.
template <class T>
std::size_t reserve_bound(std::uint64_t declared, std::size_t remaining) {
    const std::uint64_t present = std::min<std::uint64_t>(declared, remaining);
    return static_cast<std::size_t>(std::min<std::uint64_t>(present, kMaxReserveBytes / sizeof(T)));
}

} // namespace wire_detail

template <class T>
[[nodiscard]] bool read_value(Reader& in, T& out);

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
[[nodiscard]] inline bool read_text_map(Reader& in, TextMap& out) {
    using namespace wire_detail;
    std::uint64_t count = 0;
    if (!in.length(count)) {
        return false;
    }
    const std::uint8_t* start = in.position();
    const auto* bytes = reinterpret_cast<const char*>(start);
    if (count <= TextMap::kLinearLimit) {
        std::array<TextMap::Entry, TextMap::kLinearLimit> entries;
        std::size_t kept = 0;
        if (const std::size_t size = scan_short_ascii_entries(
                start, in.remaining(), static_cast<std::size_t>(count), entries.data(), kept);
            size > 0 || count == 0) {
            in.skip(size);
            out.assign_decoded(bytes, size, entries.data(), kept);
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
    Reader again(start, size);
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string_view key;
        std::string_view value;
        if (!again.text_view_again(key) || !again.text_view_again(value)) {
            return in.fail(again.error()); // cannot happen: the same bytes were read before
        }
        if (!out.add_decoded(bytes, key, value)) {
            return in.fail(DecodeError::colliding_keys(TextMap::kMaxProbes));
        }
    }
    return true;
}

// Numbers, flags and enumerations: read in line at every field.
template <class T>
inline constexpr bool kIsScalar = std::is_arithmetic_v<T> || std::is_enum_v<T>;

template <class T>
requires kIsScalar<T>
[[nodiscard]] VELMORA_HOT_INLINE bool read_scalar(Reader& in, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        return in.boolean(out);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return in.u32(out);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return in.u64(out);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return in.i32(out);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return in.i64(out);
    } else if constexpr (std::is_same_v<T, float>) {
        return in.f32(out);
    } else if constexpr (std::is_same_v<T, double>) {
        return in.f64(out);
    } else {
        static_assert(std::is_enum_v<T> && enum_count<T> > 0, "not a protocol value kind");
        std::uint32_t index = 0;
        if (!in.u32(index)) {
            return false;
        }
        if (index >= enum_count<T>) [[unlikely]] {
            return in.fail_variant(index, enum_count<T>);
        }
        out = static_cast<T>(index);
        return true;
    }
}

// Reads one field or element; numbers, texts and plain records are read in line.
struct ReadVisitor {
    Reader& in;
    template <class T>
    VELMORA_HOT_INLINE bool operator()(T& field) {
        if constexpr (kIsScalar<T>) {
            return read_scalar(in, field);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return in.text(field);
        } else if constexpr (std::is_trivially_copyable_v<T> &&
                             requires(ReadVisitor & v) { fields(v, field); }) {
            // Records of numbers only, such as positions: a handful of instructions, not worth a call.
            ReadVisitor visit{in};
            return fields(visit, field);
        } else {
            return read_value(in, field);
        }
    }
};

template <class T>
[[nodiscard]] bool read_value(Reader& in, T& out) {
    using namespace wire_detail;
    if constexpr (kIsScalar<T>) {
        return read_scalar(in, out);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return in.text(out);
    } else if constexpr (std::is_same_v<T, TextMap>) {
        return read_text_map(in, out);
    } else if constexpr (IsOptional<T>::value) {
        bool present = false;
        if (!in.option_tag(present)) {
            return false;
        }
        if (!present) {
            out.reset();
            return true;
        }
        return ReadVisitor{in}(out ? *out : out.emplace());
    } else if constexpr (IsVector<T>::value) {
        std::uint64_t count = 0;
        if (!in.length(count)) {
            return false;
        }
        // Elements already there are decoded over, keeping what they hold allocated.
        const std::size_t reusable = out.size();
        out.reserve(reserve_bound<typename T::value_type>(count, in.remaining()));
        for (std::uint64_t i = 0; i < count; ++i) {
            if (i == kMaxCollectionEntries) {
                return in.fail(DecodeError::too_many_entries(count, kMaxCollectionEntries));
            }
            auto& element = i < reusable ? out[static_cast<std::size_t>(i)] : out.emplace_back();
            if (!ReadVisitor{in}(element)) {
                return false;
            }
        }
        if (count < reusable) {
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(count), out.end());
        }
        return true;
    } else if constexpr (IsMap<T>::value) {
        std::uint64_t count = 0;
        if (!in.length(count)) {
            return false;
        }
        out.keep_entries_as_spares();
        out.reserve(reserve_bound<typename T::value_type>(count, in.remaining()));
        for (std::uint64_t i = 0; i < count; ++i) {
            if (i == kMaxCollectionEntries) {
                return in.fail(DecodeError::too_many_entries(count, kMaxCollectionEntries));
            }
            auto& entry = out.append_pending();
            ReadVisitor visit{in};
            if (!visit(entry.first) || !visit(entry.second)) {
                out.discard_pending();
                return false;
            }
            if (!out.commit_pending()) {
                return in.fail(DecodeError::colliding_keys(T::kMaxProbes));
            }
        }
        out.drop_spares();
        return true;
    } else if constexpr (IsPair<T>::value) {
        ReadVisitor visit{in};
        return visit(out.first) && visit(out.second);
    } else {
        ReadVisitor visit{in};
        return fields(visit, out);
    }
}

template <class T>
void write_value(Writer& out, const T& value);

struct WriteVisitor {
    Writer& out;
    template <class T>
    bool operator()(const T& field) {
        write_value(out, field);
        return true;
    }
};

template <class T>
void write_value(Writer& out, const T& value) {
    using namespace wire_detail;
    if constexpr (std::is_same_v<T, bool>) {
        out.boolean(value);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        out.u32(value);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        out.u64(value);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        out.i32(value);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        out.i64(value);
    } else if constexpr (std::is_same_v<T, float>) {
        out.f32(value);
    } else if constexpr (std::is_same_v<T, double>) {
        out.f64(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out.text(value);
    } else if constexpr (std::is_same_v<T, TextMap>) {
        out.length(value.size());
        for (const auto& [key, text] : value) {
            out.text(key);
            out.text(text);
        }
    } else if constexpr (std::is_enum_v<T>) {
        out.u32(static_cast<std::uint32_t>(value));
    } else if constexpr (IsOptional<T>::value) {
        out.option_tag(value.has_value());
        if (value) {
            write_value(out, *value);
        }
    } else if constexpr (IsVector<T>::value || IsMap<T>::value) {
        out.length(value.size());
        for (const auto& element : value) {
            write_value(out, element);
        }
    } else if constexpr (IsPair<T>::value) {
        write_value(out, value.first);
        write_value(out, value.second);
    } else {
        WriteVisitor visit{out};
        (void)fields(visit, value);
    }
}

// Messages: the variant index, then the variant's fields.
template <class Message>
void write_message(Writer& out, const Message& message) {
    out.u32(message.index());
    std::visit([&out](const auto& alternative) { write_value(out, alternative); }, message.value);
}

template <class Message, std::size_t I>
[[nodiscard]] bool read_alternative(Reader& in, Message& out) {
    // Decode straight into the chosen alternative, over the one already there if it is the same.
    if (out.value.index() == I) {
        return read_value(in, std::get<I>(out.value));
    }
    return read_value(in, out.value.template emplace<I>());
}

template <class Message>
[[nodiscard]] bool read_message(Reader& in, Message& out) {
    constexpr std::size_t count = std::variant_size_v<typename Message::Variant>;
    using AlternativeReader = bool (*)(Reader&, Message&);
    static constexpr auto kReaders = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<AlternativeReader, count>{&read_alternative<Message, I>...};
    }
    (std::make_index_sequence<count>{});

    std::uint32_t index = 0;
    if (!in.u32(index)) {
        return false;
    }
    if (index >= count) {
        return in.fail(DecodeError::variant_out_of_range(index, static_cast<std::uint32_t>(count)));
    }
    return kReaders[index](in, out);
}

} // namespace velmora::proto
