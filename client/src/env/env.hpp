#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::client {

// Looks up one environment variable: its text when it is set and valid UTF-8, else none.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment.
[[nodiscard]] std::optional<std::string> process_env(std::string_view name);

// A decimal number as a 32-bit float, strictly: an optional sign, digits with an optional
// fraction and exponent, nothing else (no blanks, no trailing text), finite and in range.
// "nan", "inf" and "infinity" are not numbers here.
[[nodiscard]] std::optional<float> parse_strict_float(std::string_view text);

} // namespace velmora::client
