#include "bytes.hpp"

#include "proto/utf8.hpp"

#include <gtest/gtest.h>

namespace velmora::proto {
namespace {

using test::hex;

struct Utf8Case {
    const char* bytes;
    std::optional<Utf8Error> expected;
};

TEST(Utf8, ReportsValidPrefixAndLengthOfTheBadSequence) {
    const std::vector<Utf8Case> cases = {
        {"", std::nullopt},
        {"61 62 63 64 65 66 67 68 69 6A", std::nullopt},
        {"C3 A9 E2 82 AC F0 9F 98 80", std::nullopt}, // é € 😀
        {"EF BF BF F4 8F BF BF", std::nullopt},       // U+FFFF, U+10FFFF
        {"FF", Utf8Error{0, 1}},
        {"80", Utf8Error{0, 1}},    // lone continuation
        {"C0 80", Utf8Error{0, 1}}, // overlong lead byte
        {"C1 BF", Utf8Error{0, 1}},
        {"F5 80 80 80", Utf8Error{0, 1}},                   // above U+10FFFF
        {"61 62 63 64 65 66 67 68 C3 28", Utf8Error{8, 1}}, // after the fast ASCII path
        {"E0 80 80", Utf8Error{0, 1}},                      // overlong three-byte form
        {"ED A0 80", Utf8Error{0, 1}},                      // surrogate
        {"F0 80 80 80", Utf8Error{0, 1}},                   // overlong four-byte form
        {"F4 90 80 80", Utf8Error{0, 1}},                   // above U+10FFFF
        {"E2 82 28", Utf8Error{0, 2}},
        {"F0 9F 98 28", Utf8Error{0, 3}},
        {"F0 9F 28 80", Utf8Error{0, 2}},
        {"61 C3", Utf8Error{1, std::nullopt}}, // text ends inside a sequence
        {"61 E2 82", Utf8Error{1, std::nullopt}},
        {"F0 9F 98", Utf8Error{0, std::nullopt}},
        {"E2 28", Utf8Error{0, 1}}, // bad byte before the end wins
    };
    for (const auto& c : cases) {
        const auto bytes = hex(c.bytes);
        EXPECT_EQ(validate_utf8(bytes.data(), bytes.size()), c.expected) << c.bytes;
    }
}

} // namespace
} // namespace velmora::proto
