#pragma once

#include "proto/key_hash.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::proto::test {

// `count` distinct keys whose hashes agree in the low 12 bits: they share one probe run in any map
// index of up to 4,096 slots, as a hostile server would craft them.
inline std::vector<std::string> colliding_keys(std::size_t count) {
    std::vector<std::string> keys;
    const auto target = text_key_hash("seed") & 0xFFF;
    for (std::uint64_t i = 0; keys.size() < count; ++i) {
        std::string key = "k" + std::to_string(i);
        if ((text_key_hash(key) & 0xFFF) == target) {
            keys.push_back(std::move(key));
        }
    }
    return keys;
}

// Bytes from hexadecimal text such as "0B 00 00 80 3F"; blanks are ignored.
inline std::vector<std::uint8_t> hex(std::string_view text) {
    std::vector<std::uint8_t> out;
    int high = -1;
    for (const char c : text) {
        int nibble = -1;
        if (c >= '0' && c <= '9') {
            nibble = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            nibble = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            nibble = c - 'a' + 10;
        } else {
            continue;
        }
        if (high < 0) {
            high = nibble;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + nibble));
            high = -1;
        }
    }
    return out;
}

inline std::string to_hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const auto b : bytes) {
        if (!out.empty()) {
            out += ' ';
        }
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

} // namespace velmora::proto::test
