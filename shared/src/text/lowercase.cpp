/*
 * Lower-cases UTF-8 text in one pass: ASCII is handled inline, and other characters are decoded,
 * looked up in a range table and encoded again. A byte that does not start a well-formed sequence
 * is copied alone and the scan resumes at the next byte.
 */
#include "text/lowercase.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace velmora {

namespace {

// A run of code points that share one offset. With stride 2, just first, first + 2 and so on are
// mapped, which suits blocks where capital and small letters alternate.
struct LowerRange {
    char32_t first;
    char32_t last;
    std::int32_t delta;
    std::uint32_t stride;
};

constexpr LowerRange kLowerRanges[] = {
#include "text/lowercase_table.inc"
};

char32_t lower_of(char32_t cp) noexcept {
    // Finds the first range starting after cp, so the one before it is the sole candidate. The
    // binary search needs the table sorted by first.
    const auto* it = std::upper_bound(std::begin(kLowerRanges), std::end(kLowerRanges), cp,
                                      [](char32_t value, const LowerRange& r) { return value < r.first; });
    if (it == std::begin(kLowerRanges)) {
        return cp;
    }
    const LowerRange& r = *(it - 1);
    if (cp > r.last || (cp - r.first) % r.stride != 0) {
        return cp;
    }
    // The sum is taken in signed 64 bits because delta can be negative.
    return static_cast<char32_t>(static_cast<std::int64_t>(cp) + r.delta);
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one well-formed sequence at text[i]; returns its length, or 0 when the bytes are not one.
std::size_t decode_one(std::string_view text, std::size_t i, char32_t& cp) noexcept {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char first = byte(0);
    std::size_t width = 0;
    char32_t value = 0;
    // 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could start nothing but overlong
    // forms.
    if (first < 0xC2) {
        return 0;
    } else if (first < 0xE0) {
        width = 2;
        value = first & 0x1F;
    } else if (first < 0xF0) {
        width = 3;
        value = first & 0x0F;
    } else if (first < 0xF5) {
        width = 4;
        value = first & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads width bytes from i.
    if (i + width > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < width; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (byte(k) & 0x3F);
    }
    constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values above the Unicode range. E0 80 80 decodes to
    // 0, below the 0x800 that three bytes require.
    if (value < kSmallest[width] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    cp = value;
    return width;
}

} // namespace

std::string to_lower_unicode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : static_cast<char>(c);
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t width = decode_one(text, i, cp);
        if (width == 0) {
            out += text[i];
            ++i;
            continue;
        }
        if (cp == 0x130) { // capital I with dot above lower-cases to i and a combining dot
            out += "i\xCC\x87";
        } else {
            append_utf8(out, lower_of(cp));
        }
        i += width;
    }
    return out;
}

} // namespace velmora
