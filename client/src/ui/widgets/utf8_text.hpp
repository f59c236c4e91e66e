#pragma once
// The few UTF-8 operations the text fields need. Malformed input never reads out of bounds:
// a byte that starts no valid sequence counts as one character of its own.
#include <cstddef>
#include <string>
#include <string_view>

namespace velmora::client {

// Length in bytes of the well-formed character starting at `pos`, or 0 when the bytes there are
// not one (overlong forms, surrogates and values above U+10FFFF are not well-formed).
[[nodiscard]] std::size_t utf8_char_length(std::string_view text, std::size_t pos);

// Number of characters, each malformed byte counting as one.
[[nodiscard]] std::size_t utf8_char_count(std::string_view text);

// The longest start of `text` that is at most `max_bytes` long and ends on a character boundary,
// each malformed byte counting as a character of its own.
[[nodiscard]] std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

// Removes the last character (all its bytes); a trailing malformed byte goes alone.
// Returns false when the text was empty.
bool utf8_pop_back(std::string& text);

// The text with every malformed byte replaced by U+FFFD, so that it can be shown.
[[nodiscard]] std::string utf8_lossy(std::string_view text);

} // namespace velmora::client
