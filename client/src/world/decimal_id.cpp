/*
 * Reads numbers and tiles from id text strictly: the whole text must match, or the result is
 * empty. The tile parsers split at the first comma and leave all checking of the halves to the
 * matching number parser, so they accept just what that parser accepts on either side.
 */
#include "world/decimal_id.hpp"

#include <charconv>

namespace velmora::client {

std::optional<std::uint32_t> parse_decimal_u32(std::string_view text) {
    // from_chars does not take a leading '+', so it is removed first; the digit test below then
    // rejects a second sign, as in "+-5".
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    // from_chars alone would accept a '-' and stop early at any other character.
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The error code catches values too large for 32 bits, and the end check catches trailing
    // characters, as in "12a".
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<DecimalTile> parse_decimal_tile(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const auto tx = parse_decimal_u32(text.substr(0, comma));
    // With the comma last, this substring is empty and fails to parse; in "3,4,5" it is "4,5",
    // which fails at the second comma.
    const auto ty = parse_decimal_u32(text.substr(comma + 1));
    if (!tx || !ty) {
        return std::nullopt;
    }
    return DecimalTile{*tx, *ty};
}

std::optional<std::int32_t> parse_decimal_i32(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() < '0' || text.front() > '9') {
        return std::nullopt;
    }
    // The magnitude in 64 bits, so that -2147483648 reads as well as its positive neighbours.
    std::uint64_t magnitude = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, magnitude);
    constexpr std::uint64_t most_positive = 2147483647u;
    // The negative range reaches one further: 2147483648 passes only with a minus sign. Digits
    // that overflow even 64 bits are caught by the error code.
    if (error != std::errc{} || stop != end || magnitude > most_positive + (negative ? 1 : 0)) {
        return std::nullopt;
    }
    // Negating in signed 64 bits keeps 2147483648 representable until the result is narrowed.
    const auto value = static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::optional<SignedTile> parse_signed_tile(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const auto x = parse_decimal_i32(text.substr(0, comma));
    const auto y = parse_decimal_i32(text.substr(comma + 1));
    if (!x || !y) {
        return std::nullopt;
    }
    return SignedTile{*x, *y};
}

} // namespace velmora::client
