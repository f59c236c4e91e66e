#pragma once

#include "proto/decode_error.hpp"
#include "proto/hash_map.hpp"
#include "proto/record_fields.hpp"
#include "proto/text_map.hpp"
#include "proto/wire_reader.hpp"
#include "proto/wire_writer.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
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

// A flat text map, in two passes over its entries: the first checks every text where it lies in the
// payload, then the map takes the bytes of all entries in one copy and the second pass records where
// each entry lies in them.
[[nodiscard]] inline bool read_text_map(Reader& in, TextMap& out) {
    std::uint64_t count = 0;
    if (!in.length(count)) {
        return false;
    }
    const std::uint8_t* start = in.position();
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
    const auto* bytes = reinterpret_cast<const char*>(start);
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
