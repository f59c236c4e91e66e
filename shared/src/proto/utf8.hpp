#pragma once

#include "proto/decode_error.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace velmora::proto {

// Checks that the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above
// U+10FFFF). Returns none when valid, else where and how the first invalid sequence starts.
[[nodiscard]] std::optional<Utf8Error> validate_utf8(const std::uint8_t* data, std::size_t size) noexcept;

} // namespace velmora::proto
