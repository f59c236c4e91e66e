#include "proto/utf8.hpp"

#include <cstring>

namespace velmora::proto {

namespace {

bool is_continuation(std::uint8_t byte) noexcept {
    return (byte & 0xC0) == 0x80;
}

// Bytes a sequence starting with `first` must have; 0 when `first` cannot start one.
std::size_t sequence_width(std::uint8_t first) noexcept {
    if (first >= 0xC2 && first <= 0xDF) {
        return 2;
    }
    if (first >= 0xE0 && first <= 0xEF) {
        return 3;
    }
    if (first >= 0xF0 && first <= 0xF4) {
        return 4;
    }
    return 0;
}

// Allowed range of the second byte: narrower than a plain continuation after the first bytes
// that would otherwise allow overlong forms, surrogates or values above U+10FFFF.
bool second_byte_ok(std::uint8_t first, std::uint8_t second) noexcept {
    switch (first) {
    case 0xE0:
        return second >= 0xA0 && second <= 0xBF;
    case 0xED:
        return second >= 0x80 && second <= 0x9F;
    case 0xF0:
        return second >= 0x90 && second <= 0xBF;
    case 0xF4:
        return second >= 0x80 && second <= 0x8F;
    default:
        return is_continuation(second);
    }
}

} // namespace

std::optional<Utf8Error> validate_utf8(const std::uint8_t* data, std::size_t size) noexcept {
    std::size_t i = 0;
    while (i < size) {
        // Most texts are ASCII: skip eight such bytes at a time.
        while (i + 8 <= size) {
            std::uint64_t block = 0;
            std::memcpy(&block, data + i, 8);
            if ((block & 0x8080808080808080ULL) != 0) {
                break;
            }
            i += 8;
        }
        if (i == size) {
            break;
        }
        const std::uint8_t first = data[i];
        if (first < 0x80) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        const std::size_t width = sequence_width(first);
        if (width == 0) {
            return Utf8Error{start, 1};
        }
        // Each further byte must be present (else the text ends inside the sequence) and valid
        // (else the invalid sequence is the bytes checked so far).
        for (std::size_t k = 1; k < width; ++k) {
            if (start + k >= size) {
                return Utf8Error{start, std::nullopt};
            }
            const std::uint8_t byte = data[start + k];
            const bool ok = k == 1 ? second_byte_ok(first, byte) : is_continuation(byte);
            if (!ok) {
                return Utf8Error{start, static_cast<std::uint8_t>(k)};
            }
        }
        i = start + width;
    }
    return std::nullopt;
}

} // namespace velmora::proto
