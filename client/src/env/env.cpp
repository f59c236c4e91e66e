/*
 * Reads text from the environment and turns number text into floats, answering with none for
 * whatever it cannot accept.
 */
#include "env/env.hpp"

#include "proto/utf8.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace velmora::client {

std::optional<std::string> process_env(std::string_view name) {
    const std::string key(name);
    const char* value = std::getenv(key.c_str());
    if (value == nullptr) {
        return std::nullopt;
    }
    std::string text(value);
    // A true result means the bytes are malformed. The caller then gets the same none as for an
    // unset variable.
    if (proto::validate_utf8(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) {
        return std::nullopt;
    }
    return text;
}

std::optional<float> parse_strict_float(std::string_view text) {
    std::string_view digits = text;
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
    }
    // from_chars would take "inf" and "nan"; a number here starts with a digit, a point or a
    // minus sign followed by one of those.
    const std::string_view body = digits.starts_with('-') ? digits.substr(1) : digits;
    if (body.empty() || !(body.front() == '.' || (body.front() >= '0' && body.front() <= '9'))) {
        return std::nullopt;
    }
    // Catches "+-5": with the plus stripped, "-5" passes the check above and would parse as a
    // number.
    if (digits.starts_with('-') && text.starts_with('+')) {
        return std::nullopt;
    }
    float value = 0.0f;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end test refuses trailing text: for "1.5x" parsing stops at the x, short of the end.
    if (error != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace velmora::client
