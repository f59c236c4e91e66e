#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora::client {

// The numbers that target and attacker ids carry as text.

// An unsigned 32-bit decimal number: an optional leading '+', then one or more ASCII digits and
// nothing else. None for anything else, including values above 4294967295.
[[nodiscard]] std::optional<std::uint32_t> parse_decimal_u32(std::string_view text);

// A tile written "tx,ty": two such numbers split at the first comma. None when there is no comma
// or either part does not parse.
struct DecimalTile {
    std::uint32_t tx = 0;
    std::uint32_t ty = 0;
    bool operator==(const DecimalTile&) const = default;
};
[[nodiscard]] std::optional<DecimalTile> parse_decimal_tile(std::string_view text);

// A signed 32-bit decimal number: an optional leading '+' or '-', then one or more ASCII digits and
// nothing else. None for anything else, including values outside -2147483648..2147483647.
[[nodiscard]] std::optional<std::int32_t> parse_decimal_i32(std::string_view text);

// A tile written "x,y" with two signed numbers, split at the first comma. None when there is no
// comma or either part does not parse.
struct SignedTile {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const SignedTile&) const = default;
};
[[nodiscard]] std::optional<SignedTile> parse_signed_tile(std::string_view text);

} // namespace velmora::client
