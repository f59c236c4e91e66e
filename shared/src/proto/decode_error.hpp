#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::proto {

// Integer widths named in "InvalidIntegerType" errors.
enum class IntegerType : std::uint8_t { U32, U64, U128, Usize, I32, I64, I128, Reserved };

// Where a text stops being valid UTF-8.
struct Utf8Error {
    std::size_t valid_up_to = 0; // bytes of valid UTF-8 before the fault
    std::optional<std::uint8_t>
        error_len; // length of the invalid sequence; none when the text ends inside one
    bool operator==(const Utf8Error&) const = default;
};

// Why a payload could not be decoded. Small and trivially copyable; text() renders the message shown
// to the player, e.g. "UnexpectedEnd { additional: 1 }".
struct DecodeError {
    enum class Kind : std::uint8_t {
        UnexpectedEnd,       // `amount` bytes missing
        InvalidIntegerType,  // `expected`, `found`
        InvalidBooleanValue, // `amount` is the byte
        UnexpectedVariant,   // an optional's tag `amount` other than 0 and 1
        Utf8,                // `utf8`
        VariantOutOfRange,   // index `amount` of an enumeration or message with `limit` variants
        TooManyEntries,      // a list or map declared `amount` entries, more than `limit` allowed
        CollidingKeys,       // a map key needed more than `limit` probes to place
    };

    Kind kind = Kind::UnexpectedEnd;
    IntegerType expected = IntegerType::U32;
    IntegerType found = IntegerType::U64;
    std::uint64_t amount = 0;
    std::uint64_t limit = 0;
    Utf8Error utf8;

    static DecodeError unexpected_end(std::uint64_t missing) noexcept;
    static DecodeError invalid_integer_type(IntegerType expected, IntegerType found) noexcept;
    static DecodeError invalid_boolean(std::uint8_t byte) noexcept;
    static DecodeError invalid_option_tag(std::uint8_t tag) noexcept;
    static DecodeError invalid_utf8(Utf8Error error) noexcept;
    static DecodeError variant_out_of_range(std::uint32_t index, std::uint32_t variant_count) noexcept;
    static DecodeError too_many_entries(std::uint64_t declared, std::uint64_t allowed) noexcept;
    static DecodeError colliding_keys(std::uint64_t probe_limit) noexcept;

    [[nodiscard]] std::string text() const;

    bool operator==(const DecodeError&) const = default;
};

} // namespace velmora::proto
