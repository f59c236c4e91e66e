/*
 * Builds decode errors and renders them as text. Each factory starts from a default DecodeError
 * and sets the kind plus the fields that kind uses; text() then switches on the kind and reads
 * those same fields back. A new kind therefore needs a factory and a case in text() that agree on
 * the fields. Fields a kind doesn't use keep their defaults, so equal arguments to one factory
 * give errors that compare equal.
 */
#include "proto/decode_error.hpp"

#include <string_view>

namespace velmora::proto {

namespace {

std::string_view integer_type_name(IntegerType type) noexcept {
    switch (type) {
    case IntegerType::U32:
        return "U32";
    case IntegerType::U64:
        return "U64";
    case IntegerType::U128:
        return "U128";
    case IntegerType::Usize:
        return "Usize";
    case IntegerType::I32:
        return "I32";
    case IntegerType::I64:
        return "I64";
    case IntegerType::I128:
        return "I128";
    case IntegerType::Reserved:
        return "Reserved";
    }
    // Reached only by a value that is none of the enumerators, such as a number cast to the type.
    return "Reserved";
}

// A text detail: double quotes with backslash escapes.
std::string quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            // Without the cast, a platform with signed char would see bytes from 0x80 up as
            // negative, hence below 0x20, and escape them. With it, a UTF-8 byte such as 0xC3
            // compares as 195 and is copied unchanged.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                const auto byte = static_cast<unsigned char>(c);
                out += "\\u{";
                if (byte >= 0x10) {
                    out += kHex[byte >> 4];
                }
                out += kHex[byte & 0xF];
                out += '}';
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

} // namespace

DecodeError DecodeError::unexpected_end(std::uint64_t missing) noexcept {
    DecodeError e;
    e.kind = Kind::UnexpectedEnd;
    e.amount = missing;
    return e;
}

DecodeError DecodeError::invalid_integer_type(IntegerType expected, IntegerType found) noexcept {
    DecodeError e;
    e.kind = Kind::InvalidIntegerType;
    e.expected = expected;
    e.found = found;
    return e;
}

DecodeError DecodeError::invalid_boolean(std::uint8_t byte) noexcept {
    DecodeError e;
    e.kind = Kind::InvalidBooleanValue;
    e.amount = byte;
    return e;
}

DecodeError DecodeError::invalid_option_tag(std::uint8_t tag) noexcept {
    DecodeError e;
    // The kind stores only the tag; text() supplies the allowed range 0 to 1 as fixed text.
    e.kind = Kind::UnexpectedVariant;
    e.amount = tag;
    return e;
}

DecodeError DecodeError::invalid_utf8(Utf8Error error) noexcept {
    DecodeError e;
    e.kind = Kind::Utf8;
    e.utf8 = error;
    return e;
}

DecodeError DecodeError::variant_out_of_range(std::uint32_t index, std::uint32_t variant_count) noexcept {
    DecodeError e;
    e.kind = Kind::VariantOutOfRange;
    e.amount = index;
    e.limit = variant_count;
    return e;
}

DecodeError DecodeError::too_many_entries(std::uint64_t declared, std::uint64_t allowed) noexcept {
    DecodeError e;
    e.kind = Kind::TooManyEntries;
    e.amount = declared;
    e.limit = allowed;
    return e;
}

DecodeError DecodeError::colliding_keys(std::uint64_t probe_limit) noexcept {
    DecodeError e;
    e.kind = Kind::CollidingKeys;
    // Only the limit is recorded, so amount stays 0 and text() leaves it out.
    e.limit = probe_limit;
    return e;
}

std::string DecodeError::text() const {
    switch (kind) {
    case Kind::UnexpectedEnd:
        return "UnexpectedEnd { additional: " + std::to_string(amount) + " }";
    case Kind::InvalidIntegerType:
        return "InvalidIntegerType { expected: " + std::string(integer_type_name(expected)) +
               ", found: " + std::string(integer_type_name(found)) + " }";
    case Kind::InvalidBooleanValue:
        return "InvalidBooleanValue(" + std::to_string(amount) + ")";
    case Kind::UnexpectedVariant:
        return "UnexpectedVariant { type_name: " + quoted("Option<T>") +
               ", allowed: Range { min: 0, max: 1 }, found: " + std::to_string(amount) + " }";
    case Kind::Utf8: {
        // The optional length decides the form: a length of 1 gives Some(1), an empty one gives
        // None. The one-byte integer is promoted to int by to_string, so it prints as a number and
        // not as a character.
        const std::string error_len =
            utf8.error_len ? "Some(" + std::to_string(*utf8.error_len) + ")" : std::string("None");
        return "Utf8 { inner: Utf8Error { valid_up_to: " + std::to_string(utf8.valid_up_to) +
               ", error_len: " + error_len + " } }";
    }
    case Kind::VariantOutOfRange:
        // The sentence is built first and then quoted as a whole, so its own quotes or backslashes
        // would be escaped. Index 9 with 5 variants reads: invalid value: integer `9`, expected
        // variant index 0 <= i < 5.
        return "OtherString(" +
               quoted("invalid value: integer `" + std::to_string(amount) +
                      "`, expected variant index 0 <= i < " + std::to_string(limit)) +
               ")";
    case Kind::TooManyEntries:
        return "OtherString(" +
               quoted("invalid length " + std::to_string(amount) + ", expected at most " +
                      std::to_string(limit) + " entries") +
               ")";
    case Kind::CollidingKeys:
        return "OtherString(" +
               quoted("invalid value: map keys that collide, expected keys placed within " +
                      std::to_string(limit) + " probes") +
               ")";
    }
    // Every enumerator returns above; this covers a kind outside them.
    return "OtherString(\"unknown decode error\")";
}

} // namespace velmora::proto
