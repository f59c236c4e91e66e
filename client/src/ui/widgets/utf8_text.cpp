/*
 * Walks UTF-8 text by byte position. One decoder measures the character at a position and answers
 * 0 for anything malformed; counting, cutting, erasing and repairing all build on that answer and
 * treat a 0 as a single byte, so broken input still moves them forward.
 */
#include "ui/widgets/utf8_text.hpp"

#include <algorithm>
#include <cstdint>

namespace velmora::client {

namespace {

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0u) == 0x80u;
}

} // namespace

std::size_t utf8_char_length(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80u) {
        return 1;
    } else if ((lead & 0xE0u) == 0xC0u) {
        length = 2;
        code = lead & 0x1Fu;
    } else if ((lead & 0xF0u) == 0xE0u) {
        length = 3;
        code = lead & 0x0Fu;
    } else if ((lead & 0xF8u) == 0xF0u) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    // Must come before the loop, which reads `length` bytes from `pos` without a bounds check of
    // its own. A character cut off by the end of the text counts as malformed.
    if (text.size() - pos < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if (!is_continuation(byte)) {
            return 0;
        }
        code = (code << 6) | (byte & 0x3Fu);
    }
    // Indexed by length: the smallest code that needs that many bytes. The bytes C0 AF give length
    // 2 and code 0x2F, which is below 0x80, so this overlong form is refused.
    static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFFu || (code >= 0xD800u && code <= 0xDFFFu)) {
        return 0;
    }
    return length;
}

std::size_t utf8_char_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        const std::size_t length = utf8_char_length(text, pos);
        pos += length == 0 ? 1 : length;
    }
    return count;
}

std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) {
        return text;
    }
    // Stop before the character that would cross the limit.
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t length = std::max<std::size_t>(1, utf8_char_length(text, end));
        // `end` never passes `max_bytes`, so the subtraction cannot wrap. With "aé" (3 bytes) and
        // a limit of 2, `end` is 1, the next length 2 exceeds the 1 byte left, and "a" is
        // returned.
        if (length > max_bytes - end) {
            break;
        }
        end += length;
    }
    return text.substr(0, end);
}

bool utf8_pop_back(std::string& text) {
    if (text.empty()) {
        return false;
    }
    // A character is at most four bytes: look back that far for the lead byte that ends exactly
    // at the end of the text.
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        const std::size_t start = size - back;
        if (!is_continuation(static_cast<unsigned char>(text[start]))) {
            // Only an exact match removes the whole span. For 'a' followed by a stray A9 byte, the
            // length 1 differs from `back` 2, so the stray byte goes alone and the 'a' stays.
            if (utf8_char_length(text, start) == back) {
                text.resize(start);
                return true;
            }
            break;
        }
    }
    text.pop_back();
    return true;
}

std::string utf8_lossy(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = utf8_char_length(text, pos);
        if (length == 0) {
            out += "\uFFFD";
            ++pos;
        } else {
            out.append(text.substr(pos, length));
            pos += length;
        }
    }
    return out;
}

} // namespace velmora::client
