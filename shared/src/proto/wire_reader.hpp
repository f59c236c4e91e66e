#pragma once

#include "proto/decode_error.hpp"
#include "proto/utf8.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace velmora::proto {

// Forward-only cursor over one payload. Every read either yields its value and returns true, or
// records the first decode error and returns false; after a failure the caller abandons the message.
class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) noexcept : cur_(data), end_(data + size) {}

    [[nodiscard]] std::size_t remaining() const noexcept { return static_cast<std::size_t>(end_ - cur_); }
    [[nodiscard]] const DecodeError& error() const noexcept { return error_; }

    [[nodiscard]] bool fail(DecodeError error) noexcept {
        error_ = error;
        return false;
    }

    [[nodiscard]] bool u32(std::uint32_t& out, IntegerType as = IntegerType::U32) noexcept {
        if (cur_ == end_) {
            return fail(DecodeError::unexpected_end(1));
        }
        const std::uint8_t first = *cur_;
        if (first < 251) {
            ++cur_;
            out = first;
            return true;
        }
        if (first == 251) {
            return fixed(out, std::uint16_t{});
        }
        if (first == 252) {
            return fixed(out, std::uint32_t{});
        }
        return fail(DecodeError::invalid_integer_type(as, too_wide(first, as)));
    }

    [[nodiscard]] bool u64(std::uint64_t& out, IntegerType as = IntegerType::U64) noexcept {
        if (cur_ == end_) {
            return fail(DecodeError::unexpected_end(1));
        }
        const std::uint8_t first = *cur_;
        if (first < 251) {
            ++cur_;
            out = first;
            return true;
        }
        if (first == 251) {
            return fixed(out, std::uint16_t{});
        }
        if (first == 252) {
            return fixed(out, std::uint32_t{});
        }
        if (first == 253) {
            return fixed(out, std::uint64_t{});
        }
        return fail(DecodeError::invalid_integer_type(as, too_wide(first, as)));
    }

    [[nodiscard]] bool i32(std::int32_t& out) noexcept {
        std::uint32_t raw = 0;
        if (!u32(raw, IntegerType::I32)) {
            return false;
        }
        out = static_cast<std::int32_t>((raw >> 1) ^ (0u - (raw & 1u)));
        return true;
    }

    [[nodiscard]] bool i64(std::int64_t& out) noexcept {
        std::uint64_t raw = 0;
        if (!u64(raw, IntegerType::I64)) {
            return false;
        }
        out = static_cast<std::int64_t>((raw >> 1) ^ (0ull - (raw & 1ull)));
        return true;
    }

    // Element count of a list or map.
    [[nodiscard]] bool length(std::uint64_t& out) noexcept { return u64(out, IntegerType::Usize); }

    [[nodiscard]] bool f32(float& out) noexcept {
        std::uint32_t bits = 0;
        if (!raw_le(bits)) {
            return false;
        }
        out = std::bit_cast<float>(bits);
        return true;
    }

    [[nodiscard]] bool f64(double& out) noexcept {
        std::uint64_t bits = 0;
        if (!raw_le(bits)) {
            return false;
        }
        out = std::bit_cast<double>(bits);
        return true;
    }

    [[nodiscard]] bool boolean(bool& out) noexcept {
        if (cur_ == end_) {
            return fail(DecodeError::unexpected_end(1));
        }
        const std::uint8_t byte = *cur_;
        if (byte > 1) {
            return fail(DecodeError::invalid_boolean(byte));
        }
        ++cur_;
        out = byte == 1;
        return true;
    }

    // Tag of an optional value: true when a value follows.
    [[nodiscard]] bool option_tag(bool& present) noexcept {
        if (cur_ == end_) {
            return fail(DecodeError::unexpected_end(1));
        }
        const std::uint8_t tag = *cur_;
        if (tag > 1) {
            return fail(DecodeError::invalid_option_tag(tag));
        }
        ++cur_;
        present = tag == 1;
        return true;
    }

    // Length-prefixed UTF-8. Nothing is allocated until the bytes are known to be there and valid.
    [[nodiscard]] bool text(std::string& out) {
        std::uint64_t size = 0;
        if (!u64(size)) {
            return false;
        }
        if (size > remaining()) {
            return fail(DecodeError::unexpected_end(size - remaining()));
        }
        const auto count = static_cast<std::size_t>(size);
        if (const auto bad = validate_utf8(cur_, count)) {
            return fail(DecodeError::invalid_utf8(*bad));
        }
        out.assign(reinterpret_cast<const char*>(cur_), count);
        cur_ += count;
        return true;
    }

  private:
    static IntegerType too_wide(std::uint8_t first, IntegerType target) noexcept {
        const bool is_signed = target == IntegerType::I32 || target == IntegerType::I64;
        if (first == 253) {
            return is_signed ? IntegerType::I64 : IntegerType::U64;
        }
        if (first == 254) {
            return is_signed ? IntegerType::I128 : IntegerType::U128;
        }
        return IntegerType::Reserved;
    }

    // Marker byte, then a little-endian number of Wire's width.
    template <class Out, class Wire>
    [[nodiscard]] bool fixed(Out& out, Wire) noexcept {
        constexpr std::size_t total = 1 + sizeof(Wire);
        if (remaining() < total) {
            return fail(DecodeError::unexpected_end(total - remaining()));
        }
        ++cur_;
        Wire value = 0;
        load_le(value);
        out = static_cast<Out>(value);
        return true;
    }

    template <class Wire>
    [[nodiscard]] bool raw_le(Wire& out) noexcept {
        if (remaining() < sizeof(Wire)) {
            return fail(DecodeError::unexpected_end(sizeof(Wire) - remaining()));
        }
        load_le(out);
        return true;
    }

    template <class Wire>
    void load_le(Wire& out) noexcept {
        static_assert(std::endian::native == std::endian::little, "numbers are little-endian on the wire");
        std::memcpy(&out, cur_, sizeof(Wire));
        cur_ += sizeof(Wire);
    }

    const std::uint8_t* cur_;
    const std::uint8_t* end_;
    DecodeError error_;
};

} // namespace velmora::proto
