#pragma once

#include "proto/decode_error.hpp"
#include "proto/hash_map.hpp"
#include "proto/record_fields.hpp"
#include "proto/text_map.hpp"
#include "proto/text_map_decode.hpp"
#include "proto/wire_limits.hpp"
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

// Numbers, flags and enumerations: read in line at every field.
template <class T>
inline constexpr bool kIsScalar = std::is_arithmetic_v<T> || std::is_enum_v<T>;

template <class T>
requires kIsScalar<T>
[[nodiscard]] VELMORA_HOT_INLINE bool read_scalar(ReadCursor& in, T& out) {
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

// Reads a value from `at`, in a payload that ends at `end`, with a cursor of its own: returns where the
// value ends, or nullptr with the failure recorded in `error`. The fields of records, list elements and
// map entries are read in line in it; nested lists, maps and records are calls of their own.
template <class T>
[[nodiscard]] const std::uint8_t* read_apart(const std::uint8_t* at, const std::uint8_t* end,
                                             DecodeError& error, T& out);

namespace wire_detail {

template <class T>
[[nodiscard]] VELMORA_HOT_INLINE bool read_field(ReadCursor& in, T& out);

// Reads each field of a record in line.
struct ReadVisitor {
    ReadCursor& in;
    template <class T>
    VELMORA_HOT_INLINE bool operator()(T& field) {
        return read_field(in, field);
    }
};

// Records of numbers only, such as positions: a handful of instructions, not worth a call.
template <class T>
concept PlainRecord =
    std::is_trivially_copyable_v<T> && !kIsScalar<T> && requires(ReadVisitor & visit, T& value) {
    fields(visit, value);
};

template <class T>
inline constexpr bool kReadInLine = kIsScalar<T> || std::is_same_v<T, std::string> || PlainRecord<T>;

template <class T>
inline constexpr bool kOptionalInLine = false;
template <class T>
inline constexpr bool kOptionalInLine<std::optional<T>> = kReadInLine<T>;

// One field where it stands: numbers, texts, optional numbers and texts, and plain records in line;
// anything else by read_apart(), which takes the position and gives it back.
template <class T>
[[nodiscard]] VELMORA_HOT_INLINE bool read_field(ReadCursor& in, T& out) {
    if constexpr (kIsScalar<T>) {
        return read_scalar(in, out);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return in.text(out);
    } else if constexpr (PlainRecord<T>) {
        ReadVisitor visit{in};
        return fields(visit, out);
    } else if constexpr (kOptionalInLine<T>) {
        bool present = false;
        if (!in.option_tag(present)) {
            return false;
        }
        if (!present) {
            out.reset();
            return true;
        }
        return read_field(in, out ? *out : out.emplace());
    } else {
        return in.resume(read_apart(in.position(), in.end(), in.error(), out));
    }
}

// A map key written over a spare's key, telling whether it is the key the spare had.
template <class K>
[[nodiscard]] VELMORA_HOT_INLINE bool read_key(ReadCursor& in, K& key, bool& same_as_before) {
    if constexpr (std::is_same_v<K, std::string>) {
        return in.text(key, same_as_before);
    } else if constexpr (kIsScalar<K>) {
        K value{};
        if (!read_scalar(in, value)) {
            return false;
        }
        same_as_before = value == key;
        key = value;
        return true;
    } else {
        same_as_before = false;
        return read_field(in, key);
    }
}

// A whole value in line: a record's fields, an optional's value, a pair, a list's elements or a map's
// entries, each of those again in line one level down.
template <class T>
[[nodiscard]] VELMORA_HOT_INLINE bool read_whole(ReadCursor& in, T& out) {
    if constexpr (kReadInLine<T>) {
        return read_field(in, out);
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
        return read_whole(in, out ? *out : out.emplace());
    } else if constexpr (IsVector<T>::value) {
        std::uint64_t count = 0;
        if (!in.length(count)) {
            return false;
        }
        // Elements already there are decoded over, keeping what they hold allocated.
        const std::size_t reusable = out.size();
        out.reserve(reserve_bound<typename T::value_type>(count, in.remaining()));
        for (std::uint64_t i = 0; i < count; ++i) {
            if (i == kMaxCollectionEntries) [[unlikely]] {
                return in.fail(DecodeError::too_many_entries(count, kMaxCollectionEntries));
            }
            auto& element = i < reusable ? out[static_cast<std::size_t>(i)] : out.emplace_back();
            if (!read_whole(in, element)) {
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
            if (i == kMaxCollectionEntries) [[unlikely]] {
                return in.fail(DecodeError::too_many_entries(count, kMaxCollectionEntries));
            }
            auto& entry = out.append_pending();
            bool same_key = false;
            if (!read_key(in, entry.first, same_key) || !read_whole(in, entry.second)) {
                out.discard_pending();
                return false;
            }
            if (!out.commit_pending(same_key)) [[unlikely]] {
                return in.fail(DecodeError::colliding_keys(T::kMaxProbes));
            }
        }
        out.drop_spares();
        return true;
    } else if constexpr (IsPair<T>::value) {
        return read_whole(in, out.first) && read_whole(in, out.second);
    } else {
        ReadVisitor visit{in};
        return fields(visit, out);
    }
}

} // namespace wire_detail

template <class T>
const std::uint8_t* read_apart(const std::uint8_t* at, const std::uint8_t* end, DecodeError& error, T& out) {
    ReadCursor in(at, end, error);
    if (!wire_detail::read_whole(in, out)) {
        return nullptr;
    }
    return in.position();
}

// Reads a value of any kind at the reader's position.
template <class T>
[[nodiscard]] bool read_value(Reader& reader, T& out) {
    const ReadCursor in = reader.cursor();
    return reader.finish(read_apart(in.position(), in.end(), in.error(), out));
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
[[nodiscard]] const std::uint8_t* read_alternative(const std::uint8_t* at, const std::uint8_t* end,
                                                   DecodeError& error, Message& out) {
    // Decode straight into the chosen alternative, over the one already there if it is the same.
    if (out.value.index() == I) {
        return read_apart(at, end, error, std::get<I>(out.value));
    }
    return read_apart(at, end, error, out.value.template emplace<I>());
}

template <class Message>
[[nodiscard]] bool read_message(Reader& reader, Message& out) {
    constexpr std::size_t count = std::variant_size_v<typename Message::Variant>;
    using AlternativeReader =
        const std::uint8_t* (*)(const std::uint8_t*, const std::uint8_t*, DecodeError&, Message&);
    static constexpr auto kReaders = []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<AlternativeReader, count>{&read_alternative<Message, I>...};
    }
    (std::make_index_sequence<count>{});

    ReadCursor in = reader.cursor();
    std::uint32_t index = 0;
    if (!in.u32(index)) {
        return false;
    }
    if (index >= count) {
        return in.fail(DecodeError::variant_out_of_range(index, static_cast<std::uint32_t>(count)));
    }
    return reader.finish(kReaders[index](in.position(), in.end(), in.error(), out));
}

} // namespace velmora::proto
