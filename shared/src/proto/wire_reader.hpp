#pragma once

#include "proto/decode_error.hpp"
#include "proto/utf8.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// The primitives are small and called from every field; always inlining them is what makes decoding fast.
#if defined(__GNUC__)
#define VELMORA_HOT_INLINE [[gnu::always_inline]] inline
#else
#define VELMORA_HOT_INLINE inline
#endif

namespace velmora::proto {

namespace wire_detail {

// Failures are recorded by these out-of-line functions, which see only the error record: a cursor whose
// address is never taken stays in registers, while one handed to a call would be stored and reloaded
// around every text written (a character store may alias anything in memory).
[[nodiscard, gnu::noinline, gnu::cold]] inline bool fail_with(DecodeError& sink, DecodeError error) noexcept {
    sink = error;
    return false;
}
[[nodiscard, gnu::noinline, gnu::cold]] inline bool fail_end(DecodeError& sink,
                                                             std::uint64_t missing) noexcept {
    return fail_with(sink, DecodeError::unexpected_end(missing));
}
[[nodiscard, gnu::noinline, gnu::cold]] inline bool fail_variant(DecodeError& sink, std::uint32_t index,
                                                                 std::uint32_t count) noexcept {
    return fail_with(sink, DecodeError::variant_out_of_range(index, count));
}
[[nodiscard, gnu::noinline, gnu::cold]] inline bool fail_integer(DecodeError& sink, IntegerType target,
                                                                 std::uint8_t first) noexcept {
    const bool is_signed = target == IntegerType::I32 || target == IntegerType::I64;
    IntegerType found = IntegerType::Reserved;
    if (first == 253) {
        found = is_signed ? IntegerType::I64 : IntegerType::U64;
    } else if (first == 254) {
        found = is_signed ? IntegerType::I128 : IntegerType::U128;
    }
    return fail_with(sink, DecodeError::invalid_integer_type(target, found));
}
[[nodiscard, gnu::noinline, gnu::cold]] inline bool fail_boolean(DecodeError& sink,
                                                                 std::uint8_t byte) noexcept {
    return fail_with(sink, DecodeError::invalid_boolean(byte));
}
[[nodiscard, gnu::noinline, gnu::cold]] inline bool fail_option_tag(DecodeError& sink,
                                                                    std::uint8_t tag) noexcept {
    return fail_with(sink, DecodeError::invalid_option_tag(tag));
}
// Texts with a byte above 127 are rare: their full check stays out of line.
[[nodiscard, gnu::noinline]] inline bool check_utf8(DecodeError& sink, const std::uint8_t* p,
                                                    std::size_t count) noexcept {
    if (const auto bad = validate_utf8(p, count)) {
        return fail_with(sink, DecodeError::invalid_utf8(*bad));
    }
    return true;
}

VELMORA_HOT_INLINE std::uint64_t word_at(const std::uint8_t* p) noexcept {
    std::uint64_t word = 0;
    std::memcpy(&word, p, 8);
    return word;
}

} // namespace wire_detail

// Forward-only cursor over one payload. Every read either yields its value and returns true, or records
// the first decode error in the error record it was given and returns false; after a failure the caller
// abandons the message. A decoding function keeps its cursor in a local variable and never hands its
// address to a call that is not inlined, so that the position lives in a register; a reader called out of
// line takes the position and returns where it ended (see resume()).
class ReadCursor {
  public:
    ReadCursor(const std::uint8_t* at, const std::uint8_t* end, DecodeError& error) noexcept
        : cur_(at), end_(end), error_(&error) {}

    [[nodiscard]] std::size_t remaining() const noexcept { return static_cast<std::size_t>(end_ - cur_); }
    // Where the next value starts, and where the payload ends.
    [[nodiscard]] const std::uint8_t* position() const noexcept { return cur_; }
    [[nodiscard]] const std::uint8_t* end() const noexcept { return end_; }
    [[nodiscard]] DecodeError& error() const noexcept { return *error_; }

    // Continues where a reader called out of line ended: `next`, or nullptr when it failed.
    [[nodiscard]] VELMORA_HOT_INLINE bool resume(const std::uint8_t* next) noexcept {
        cur_ = next;
        return next != nullptr;
    }
    // Moves past `count` bytes that the caller has checked; at most remaining().
    VELMORA_HOT_INLINE void skip(std::size_t count) noexcept { cur_ += count; }

    [[nodiscard]] bool fail(DecodeError error) const noexcept {
        return wire_detail::fail_with(*error_, error);
    }
    [[nodiscard]] bool fail_end(std::uint64_t missing) const noexcept {
        return wire_detail::fail_end(*error_, missing);
    }
    [[nodiscard]] bool fail_variant(std::uint32_t index, std::uint32_t count) const noexcept {
        return wire_detail::fail_variant(*error_, index, count);
    }

    [[nodiscard]] VELMORA_HOT_INLINE bool u32(std::uint32_t& out,
                                              IntegerType as = IntegerType::U32) noexcept {
        if (cur_ == end_) [[unlikely]] {
            return fail_end(1);
        }
        const std::uint8_t first = *cur_;
        if (first < 251) [[likely]] {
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
        return wire_detail::fail_integer(*error_, as, first);
    }

    [[nodiscard]] VELMORA_HOT_INLINE bool u64(std::uint64_t& out,
                                              IntegerType as = IntegerType::U64) noexcept {
        if (cur_ == end_) [[unlikely]] {
            return fail_end(1);
        }
        const std::uint8_t first = *cur_;
        if (first < 251) [[likely]] {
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
        return wire_detail::fail_integer(*error_, as, first);
    }

    [[nodiscard]] VELMORA_HOT_INLINE bool i32(std::int32_t& out) noexcept {
        std::uint32_t raw = 0;
        if (!u32(raw, IntegerType::I32)) {
            return false;
        }
        out = static_cast<std::int32_t>((raw >> 1) ^ (0u - (raw & 1u)));
        return true;
    }

    [[nodiscard]] VELMORA_HOT_INLINE bool i64(std::int64_t& out) noexcept {
        std::uint64_t raw = 0;
        if (!u64(raw, IntegerType::I64)) {
            return false;
        }
        out = static_cast<std::int64_t>((raw >> 1) ^ (0ull - (raw & 1ull)));
        return true;
    }

    // Element count of a list or map.
    [[nodiscard]] VELMORA_HOT_INLINE bool length(std::uint64_t& out) noexcept {
        return u64(out, IntegerType::Usize);
    }

    [[nodiscard]] VELMORA_HOT_INLINE bool f32(float& out) noexcept {
        std::uint32_t bits = 0;
        if (!raw_le(bits)) {
            return false;
        }
        out = std::bit_cast<float>(bits);
        return true;
    }

    [[nodiscard]] VELMORA_HOT_INLINE bool f64(double& out) noexcept {
        std::uint64_t bits = 0;
        if (!raw_le(bits)) {
            return false;
        }
        out = std::bit_cast<double>(bits);
        return true;
    }

    [[nodiscard]] VELMORA_HOT_INLINE bool boolean(bool& out) noexcept {
        if (cur_ == end_) [[unlikely]] {
            return fail_end(1);
        }
        const std::uint8_t byte = *cur_;
        if (byte > 1) [[unlikely]] {
            return wire_detail::fail_boolean(*error_, byte);
        }
        ++cur_;
        out = byte == 1;
        return true;
    }

    // Tag of an optional value: true when a value follows.
    [[nodiscard]] VELMORA_HOT_INLINE bool option_tag(bool& present) noexcept {
        if (cur_ == end_) [[unlikely]] {
            return fail_end(1);
        }
        const std::uint8_t tag = *cur_;
        if (tag > 1) [[unlikely]] {
            return wire_detail::fail_option_tag(*error_, tag);
        }
        ++cur_;
        present = tag == 1;
        return true;
    }

    // Length-prefixed UTF-8. Nothing is allocated until the bytes are known to be there and valid.
    [[nodiscard]] VELMORA_HOT_INLINE bool text(std::string& out) {
        bool unchanged = false;
        return text(out, unchanged);
    }
    // The same, telling whether `out` already held the text.
    [[nodiscard]] VELMORA_HOT_INLINE bool text(std::string& out, bool& unchanged) {
        std::size_t count = 0;
        if (!checked_text(count)) {
            return false;
        }
        const auto* chars = reinterpret_cast<const char*>(cur_);
        const bool short_in_payload = remaining() >= kShortText;
        cur_ += count;
        // Decoded over an earlier text that says the same, as names and ids of a steady stream do?
        unchanged = out.size() == count && same_text(out, chars, count, short_in_payload);
        if (!unchanged) {
            replace_text(out, chars, count);
        }
        return true;
    }

    // The same checks as text(), yielding a view into the payload instead of a copy.
    [[nodiscard]] VELMORA_HOT_INLINE bool text_view(std::string_view& out) noexcept {
        std::size_t count = 0;
        if (!checked_text(count)) {
            return false;
        }
        out = std::string_view(reinterpret_cast<const char*>(cur_), count);
        cur_ += count;
        return true;
    }

    // Reads again a text that text_view() has checked in an earlier pass over the same bytes: only its
    // length and bounds are looked at.
    [[nodiscard]] VELMORA_HOT_INLINE bool text_view_again(std::string_view& out) noexcept {
        std::uint64_t size = 0;
        if (!u64(size)) {
            return false;
        }
        if (size > remaining()) [[unlikely]] {
            return fail_end(size - remaining());
        }
        out = std::string_view(reinterpret_cast<const char*>(cur_), static_cast<std::size_t>(size));
        cur_ += size;
        return true;
    }

  private:
    // Reads a text's length and checks that its bytes are present and valid UTF-8.
    [[nodiscard]] VELMORA_HOT_INLINE bool checked_text(std::size_t& count) noexcept {
        std::uint64_t size = 0;
        if (!u64(size)) {
            return false;
        }
        if (size > remaining()) [[unlikely]] {
            return fail_end(size - remaining());
        }
        count = static_cast<std::size_t>(size);
        if (!all_ascii(count)) [[unlikely]] {
            if (!wire_detail::check_utf8(*error_, cur_, count)) {
                return false;
            }
        }
        return true;
    }

    // Most texts are short ASCII names: test them a word at a time, reading whole words from the
    // payload where it has them (bytes past the text are masked off).
    [[nodiscard]] VELMORA_HOT_INLINE bool all_ascii(std::size_t count) const noexcept {
        using wire_detail::word_at;
        constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
        const std::uint8_t* p = cur_;
        if (count <= 16 && remaining() >= 16) [[likely]] {
            // Byte i of the mask words is 0xFF exactly when i < count.
            const std::uint8_t* mask = kTextMask + 16 - count;
            const std::uint64_t low = word_at(p) & word_at(mask);
            const std::uint64_t high = word_at(p + 8) & word_at(mask + 8);
            return ((low | high) & kHighBits) == 0;
        }
        if (count >= 8) {
            std::uint64_t seen = word_at(p + count - 8);
            for (std::size_t i = 0; i + 8 <= count; i += 8) {
                seen |= word_at(p + i);
            }
            return (seen & kHighBits) == 0;
        }
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < count; ++i) {
            seen |= p[i];
        }
        return (seen & kHighBits) == 0;
    }

    static constexpr std::uint8_t kTextMask[32] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    };

    // Texts that fit the small-string buffer of the standard library.
    static constexpr std::size_t kShortText = 16;

    // Whether `out`, of `count` characters, holds the `count` characters at `chars`; `chars` has 16
    // bytes to read when `sixteen_readable`. Compares a few words of each instead of calling the library:
    // words that overlap within the texts from 8 to 32 characters, words masked to the text below.
    [[nodiscard]] VELMORA_HOT_INLINE static bool
    same_text(const std::string& out, const char* chars, std::size_t count, bool sixteen_readable) noexcept {
        using wire_detail::word_at;
        const auto* mine = reinterpret_cast<const std::uint8_t*>(out.data());
        const auto* theirs = reinterpret_cast<const std::uint8_t*>(chars);
        if (count >= 8 && count <= 32) {
            const std::size_t last = count - 8;
            std::uint64_t differ =
                (word_at(mine) ^ word_at(theirs)) | (word_at(mine + last) ^ word_at(theirs + last));
            if (count > 16) {
                const std::size_t middle = count - 16;
                differ |= (word_at(mine + 8) ^ word_at(theirs + 8)) |
                          (word_at(mine + middle) ^ word_at(theirs + middle));
            }
            return differ == 0;
        }
        if (count < 8 && sixteen_readable && out.capacity() < kShortText) {
            // A short text lives in the string's own buffer of kShortText bytes.
            const std::uint8_t* mask = kTextMask + 16 - count;
            return ((word_at(mine) ^ word_at(theirs)) & word_at(mask)) == 0;
        }
        return std::memcmp(mine, theirs, count) == 0;
    }

    // Puts a changed text in `out`. Out of line: it sees the characters, never the cursor.
    [[gnu::noinline]] static void replace_text(std::string& out, const char* chars, std::size_t count) {
        if (out.capacity() >= kShortText && out.capacity() >= count) {
            // Decoded over an earlier text with an allocation of its own: keep the allocation.
            out.assign(chars, count);
            return;
        }
        // Rebuilding the string in place keeps short texts on the inlined small-string path; a move
        // assignment would not be inlined.
        std::destroy_at(&out);
        if (count < kShortText) {
            construct_short(out, chars, count, std::make_index_sequence<kShortText>{});
        } else {
            std::construct_at(&out, chars, count);
        }
    }

    // Builds a short text with a copy of compile-time length, which the compiler turns into a few
    // moves instead of a library call; a table picks the length.
    template <std::size_t N>
    static void construct_of_length(std::string& out, const char* chars) {
        std::construct_at(&out, chars, N);
    }
    template <std::size_t... N>
    static void construct_short(std::string& out, const char* chars, std::size_t count,
                                std::index_sequence<N...>) {
        using Builder = void (*)(std::string&, const char*);
        static constexpr Builder kBuilders[] = {&construct_of_length<N>...};
        kBuilders[count](out, chars);
    }

    // Marker byte, then a little-endian number of Wire's width.
    template <class Out, class Wire>
    [[nodiscard]] VELMORA_HOT_INLINE bool fixed(Out& out, Wire) noexcept {
        constexpr std::size_t total = 1 + sizeof(Wire);
        if (remaining() < total) [[unlikely]] {
            return fail_end(total - remaining());
        }
        ++cur_;
        Wire value = 0;
        load_le(value);
        out = static_cast<Out>(value);
        return true;
    }

    template <class Wire>
    [[nodiscard]] VELMORA_HOT_INLINE bool raw_le(Wire& out) noexcept {
        if (remaining() < sizeof(Wire)) [[unlikely]] {
            return fail_end(sizeof(Wire) - remaining());
        }
        load_le(out);
        return true;
    }

    template <class Wire>
    VELMORA_HOT_INLINE void load_le(Wire& out) noexcept {
        static_assert(std::endian::native == std::endian::little, "numbers are little-endian on the wire");
        std::memcpy(&out, cur_, sizeof(Wire));
        cur_ += sizeof(Wire);
    }

    const std::uint8_t* cur_;
    const std::uint8_t* end_;
    DecodeError* error_; // where a failure is recorded
};

// One payload to decode, with its own error record: what callers outside the codec hold. Decoding
// functions take a cursor() and report back where they ended with finish().
class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) noexcept : cur_(data), end_(data + size) {}
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    [[nodiscard]] std::size_t remaining() const noexcept { return static_cast<std::size_t>(end_ - cur_); }
    [[nodiscard]] const std::uint8_t* position() const noexcept { return cur_; }
    [[nodiscard]] const DecodeError& error() const noexcept { return error_; }

    // A cursor at the current position; its failures are recorded in this reader's error.
    [[nodiscard]] ReadCursor cursor() noexcept { return ReadCursor(cur_, end_, error_); }
    // Takes the position a cursor reached; false (and the position unchanged) when it failed.
    [[nodiscard]] bool finish(const std::uint8_t* next) noexcept {
        if (next == nullptr) {
            return false;
        }
        cur_ = next;
        return true;
    }

  private:
    const std::uint8_t* cur_;
    const std::uint8_t* end_;
    DecodeError error_;
};

} // namespace velmora::proto
