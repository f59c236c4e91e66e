/*
 * Turns integers, floats, flags and strings into bytes at the end of a vector the caller owns.
 * Integers funnel into one varint routine, signed ones being folded to unsigned first, while
 * floats go out as raw fixed-width bits. The output carries no field names or types, so a reader
 * has to ask for the same fields in the same order.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velmora::proto {

// Appends values in the payload encoding to a byte vector. Writing cannot fail; unsigned varints
// always take their shortest form.
class Writer {
  public:
    explicit Writer(std::vector<std::uint8_t>& out) noexcept : out_(out) {}

    void u64(std::uint64_t value) {
        if (value < 251) {
            out_.push_back(static_cast<std::uint8_t>(value));
        } else if (value <= 0xFFFF) {
            // 300 goes out as 251, 0x2C, 0x01: the marker, then the value with its low byte first.
            out_.push_back(251);
            le(static_cast<std::uint16_t>(value));
        } else if (value <= 0xFFFF'FFFF) {
            out_.push_back(252);
            le(static_cast<std::uint32_t>(value));
        } else {
            out_.push_back(253);
            le(value);
        }
    }
    void u32(std::uint32_t value) { u64(value); }
    void i32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        // Zigzag folding moves the sign to bit 0 so small negatives stay short: 0, -1, 1, -2
        // become 0, 1, 2, 3.
        u32((bits << 1) ^ (0u - (bits >> 31)));
    }
    void i64(std::int64_t value) {
        const auto bits = static_cast<std::uint64_t>(value);
        u64((bits << 1) ^ (0ull - (bits >> 63)));
    }
    void length(std::uint64_t count) { u64(count); }
    void f32(float value) { le(std::bit_cast<std::uint32_t>(value)); }
    void f64(double value) { le(std::bit_cast<std::uint64_t>(value)); }
    void boolean(bool value) { out_.push_back(value ? 1 : 0); }
    void option_tag(bool present) { out_.push_back(present ? 1 : 0); }
    void text(std::string_view value) {
        u64(value.size());
        out_.insert(out_.end(), value.begin(), value.end());
    }

  private:
    template <class Wire>
    void le(Wire value) {
        for (std::size_t i = 0; i < sizeof(Wire); ++i) {
            out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }

    // Held by reference, so the vector must outlive the writer.
    std::vector<std::uint8_t>& out_;
};

} // namespace velmora::proto
