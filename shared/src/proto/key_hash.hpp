#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Hashes of the protocol maps' keys. Keys come from the server, so a hostile one can always pick keys
// that share a slot; what bounds the harm is the index's probe limit, not the hash. The hash only has to
// spread honest keys (short names and ids that differ in a character or two) over the low bits, which
// pick the slot, and the high bits, which tell keys of one probe run apart.
namespace velmora::proto {

namespace key_hash_detail {

inline std::uint64_t load64(const std::uint8_t* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}
inline std::uint64_t load32(const std::uint8_t* p) noexcept {
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

// Multiplies into 128 bits and folds the halves: every input bit reaches both ends of the result.
inline std::uint64_t fold_multiply(std::uint64_t a, std::uint64_t b) noexcept {
    __extension__ using Wide = unsigned __int128;
    const Wide product = static_cast<Wide>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

inline constexpr std::uint64_t kMixA = 0xa0761d6478bd642fULL;
inline constexpr std::uint64_t kMixB = 0xe7037ed1a0b428dbULL;
inline constexpr std::uint64_t kMixC = 0x8ebc6af09c88c6e3ULL;

} // namespace key_hash_detail

// A text key: two word loads and one wide multiply for keys of up to 16 bytes, one more multiply per
// further 16 bytes.
[[nodiscard]] inline std::uint64_t text_key_hash(std::string_view key) noexcept {
    using namespace key_hash_detail;
    const auto* p = reinterpret_cast<const std::uint8_t*>(key.data());
    const std::size_t size = key.size();
    std::uint64_t state = kMixC ^ size;
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    if (size <= 16) {
        if (size >= 8) {
            a = load64(p);
            b = load64(p + size - 8);
        } else if (size >= 4) {
            a = load32(p);
            b = load32(p + size - 4);
        } else if (size > 0) {
            a = (std::uint64_t{p[0]} << 16) | (std::uint64_t{p[size / 2]} << 8) | p[size - 1];
        }
    } else {
        std::size_t at = 0;
        for (; size - at > 16; at += 16) {
            state = fold_multiply(load64(p + at) ^ kMixA, load64(p + at + 8) ^ state);
        }
        a = load64(p + size - 16);
        b = load64(p + size - 8);
    }
    return fold_multiply(kMixB ^ size, fold_multiply(a ^ kMixA, b ^ state));
}

// A number key: the finalizer of a 64-bit mixer, which sends numbers that differ in any bits, as ids
// counting up or in steps do, far apart in both the low and the high bits.
[[nodiscard]] inline std::uint64_t number_key_hash(std::uint64_t key) noexcept {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    key *= 0xc4ceb9fe1a85ec53ULL;
    key ^= key >> 33;
    return key;
}

} // namespace velmora::proto
