/*
 * Checks the encoding of single values: integers, floats, booleans, texts, optionals, lists, maps,
 * enumerations and one full record. The encode and decode helpers wrap write_value and read_value,
 * and the C++ type a test passes in selects the format. expect_both_ways covers valid values in
 * both directions, while error_of covers bytes that must be refused and compares the exact error
 * text. Later tests check the limits that hold against untrue counts, oversized collections and
 * colliding keys, and then how repeated map keys are merged.
 */
#include "bytes.hpp"

#include "proto/wire_codec.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace velmora::proto {
namespace {

using test::hex;
using test::to_hex;

// Returns hex text instead of raw bytes, so a failed comparison prints something that can be held
// against the literals.
template <class T>
std::string encode(const T& value) {
    std::vector<std::uint8_t> out;
    Writer writer(out);
    write_value(writer, value);
    return to_hex(out);
}

// Decodes a T from the bytes; returns the error text on failure, or "" with the value in `out`.
template <class T>
std::string decode(const std::vector<std::uint8_t>& bytes, T& out) {
    Reader reader(bytes.data(), bytes.size());
    // Success means that the value was complete, not that the bytes were used up: leftover bytes
    // are not reported. A failed read leaves its error in the reader, which is why the text is
    // taken from there.
    if (!read_value(reader, out)) {
        return reader.error().text();
    }
    return "";
}

template <class T>
struct ValueCase {
    T value;
    const char* bytes;
};

// The type has to be named at the call, because a braced list of cases gives the compiler nothing
// to deduce it from.
template <class T>
void expect_both_ways(const std::vector<ValueCase<T>>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // Passing the literal through hex and to_hex evens out its spacing before the comparison.
        EXPECT_EQ(encode(c.value), to_hex(hex(c.bytes)));
        T decoded{};
        EXPECT_EQ(decode(hex(c.bytes), decoded), "");
        EXPECT_EQ(decoded, c.value);
    }
}

TEST(WireValues, UnsignedVarintsUseTheShortestForm) {
    // Values up to 250 are a single byte. Above that a marker gives the width of the little-endian
    // number after it: FB for two bytes, FC for four, FD for eight. 300 is 0x012C and becomes FB
    // 2C 01, while 251 needs FB because the byte FB itself is taken as a marker.
    expect_both_ways<std::uint32_t>({
        {0, "00"},
        {250, "FA"},
        {251, "FB FB 00"},
        {300, "FB 2C 01"},
        {65'535, "FB FF FF"},
        {65'536, "FC 00 00 01 00"},
        {4'294'967'295u, "FC FF FF FF FF"},
    });
    // The width follows the value and not the type: 4,294,967,295 has the same five bytes here as
    // in the 32-bit cases.
    expect_both_ways<std::uint64_t>({
        {250, "FA"},
        {4'294'967'295u, "FC FF FF FF FF"},
        {4'294'967'296ull, "FD 00 00 00 00 01 00 00 00"},
        {std::numeric_limits<std::uint64_t>::max(), "FD FF FF FF FF FF FF FF FF"},
    });
}

TEST(WireValues, SignedValuesAreZigzagged) {
    // A value n of zero or more maps to 2n and a negative one to -2n - 1, so small negatives stay
    // short. -200 becomes 399, which is 0x018F and is written FB 8F 01. The minimum maps to the
    // largest unsigned value and the maximum to one less.
    expect_both_ways<std::int32_t>({
        {0, "00"},
        {-1, "01"},
        {1, "02"},
        {-2, "03"},
        {-200, "FB 8F 01"},
        {std::numeric_limits<std::int32_t>::min(), "FC FF FF FF FF"},
        {std::numeric_limits<std::int32_t>::max(), "FC FE FF FF FF"},
    });
    expect_both_ways<std::int64_t>({
        {10'000, "FB 20 4E"},
        {std::numeric_limits<std::int64_t>::max(), "FD FE FF FF FF FF FF FF FF"},
        {std::numeric_limits<std::int64_t>::min(), "FD FF FF FF FF FF FF FF FF"},
    });
}

TEST(WireValues, FixedWidthAndTaggedKinds) {
    // Floating-point values are their raw little-endian bytes, with no marker and no short form.
    expect_both_ways<float>({{1.0f, "00 00 80 3F"}, {-2.5f, "00 00 20 C0"}});
    expect_both_ways<double>({{1.0, "00 00 00 00 00 00 F0 3F"}});
    expect_both_ways<bool>({{false, "00"}, {true, "01"}});
    // The length in front of a text counts bytes, not characters: "é" is one character and has the
    // length 02.
    expect_both_ways<std::string>({{"", "00"}, {"abc", "03 61 62 63"}, {"é", "02 C3 A9"}});
    expect_both_ways<std::optional<bool>>({{std::nullopt, "00"}, {true, "01 01"}});
    expect_both_ways<std::vector<std::int32_t>>({{{}, "00"}, {{1, -1}, "02 02 01"}});
    // A pair is its two members one after the other, with no count or tag.
    expect_both_ways<std::pair<std::string, std::int32_t>>({{{"Log_01", 2}, "06 4C 6F 67 5F 30 31 04"}});
}

TEST(WireValues, ReaderAcceptsLongerFormsThanNeeded) {
    // All three forms mean 5, so equal values may arrive as different bytes. Decoding and encoding
    // again can therefore shorten a payload.
    for (const char* bytes : {"05", "FB 05 00", "FC 05 00 00 00"}) {
        std::uint32_t value = 0;
        EXPECT_EQ(decode(hex(bytes), value), "") << bytes;
        EXPECT_EQ(value, 5u) << bytes;
    }
    std::uint64_t wide = 0;
    EXPECT_EQ(decode(hex("FD 05 00 00 00 00 00 00 00"), wide), "");
    EXPECT_EQ(wide, 5u);
}

struct ErrorCase {
    const char* name;
    const char* bytes;
    const char* error;
};

// Decodes `bytes` as T and returns the error text.
template <class T>
std::string error_of(const char* bytes) {
    // If the bytes decode after all, the result is an empty string, which matches none of the
    // expected error texts.
    T value{};
    return decode(hex(bytes), value);
}

TEST(WireValues, IntegerErrorsNameTargetAndWidth) {
    EXPECT_EQ(error_of<std::uint32_t>("FD 00 00 00 00 00 00 00 00"),
              "InvalidIntegerType { expected: U32, found: U64 }");
    // The marker alone is enough for this error. It is rejected for its width before the bytes it
    // announces are looked for, otherwise a lone FE would report UnexpectedEnd.
    EXPECT_EQ(error_of<std::uint32_t>("FE"), "InvalidIntegerType { expected: U32, found: U128 }");
    EXPECT_EQ(error_of<std::uint32_t>("FF"), "InvalidIntegerType { expected: U32, found: Reserved }");
    EXPECT_EQ(error_of<std::int32_t>("FD 00 00 00 00 00 00 00 00"),
              "InvalidIntegerType { expected: I32, found: I64 }");
    EXPECT_EQ(error_of<std::int32_t>("FE"), "InvalidIntegerType { expected: I32, found: I128 }");
    EXPECT_EQ(error_of<std::uint64_t>("FE"), "InvalidIntegerType { expected: U64, found: U128 }");
    EXPECT_EQ(error_of<std::int64_t>("FE"), "InvalidIntegerType { expected: I64, found: I128 }");
    EXPECT_EQ(error_of<std::int64_t>("FF"), "InvalidIntegerType { expected: I64, found: Reserved }");
    // The expected name depends on what the number is for: U64 for a text length, Usize for a list
    // count and U32 for an enumeration index.
    EXPECT_EQ(error_of<std::string>("FE"), "InvalidIntegerType { expected: U64, found: U128 }");
    EXPECT_EQ(error_of<std::vector<std::uint32_t>>("FF"),
              "InvalidIntegerType { expected: Usize, found: Reserved }");
    EXPECT_EQ(error_of<TargetType>("FD"), "InvalidIntegerType { expected: U32, found: U64 }");
}

TEST(WireValues, UnexpectedEndCountsTheMissingBytes) {
    EXPECT_EQ(error_of<std::uint32_t>(""), "UnexpectedEnd { additional: 1 }");
    EXPECT_EQ(error_of<std::uint32_t>("FB 05"), "UnexpectedEnd { additional: 1 }");
    // The count covers what the current read still lacks: FC asks for four bytes and one is
    // present, so 3 are missing.
    EXPECT_EQ(error_of<std::uint32_t>("FC 05"), "UnexpectedEnd { additional: 3 }");
    EXPECT_EQ(error_of<std::uint64_t>("FD"), "UnexpectedEnd { additional: 8 }");
    EXPECT_EQ(error_of<float>("00 00"), "UnexpectedEnd { additional: 2 }");
    EXPECT_EQ(error_of<double>("00"), "UnexpectedEnd { additional: 7 }");
    EXPECT_EQ(error_of<bool>(""), "UnexpectedEnd { additional: 1 }");
    EXPECT_EQ(error_of<std::optional<bool>>(""), "UnexpectedEnd { additional: 1 }");
    EXPECT_EQ(error_of<std::optional<bool>>("01"), "UnexpectedEnd { additional: 1 }");
    EXPECT_EQ(error_of<std::string>("0A 61 62 63 64"), "UnexpectedEnd { additional: 6 }");
    // The declared length is 2^64 - 1 with one byte present, so 2^64 - 2 are missing. The number
    // is exact, which shows that the subtraction is done without wrapping around.
    EXPECT_EQ(error_of<std::string>("FD FF FF FF FF FF FF FF FF 61"),
              "UnexpectedEnd { additional: 18446744073709551614 }");
}

TEST(WireValues, BoolOptionAndEnumerationErrors) {
    EXPECT_EQ(error_of<bool>("02"), "InvalidBooleanValue(2)");
    EXPECT_EQ(error_of<bool>("FF"), "InvalidBooleanValue(255)");
    EXPECT_EQ(error_of<std::optional<bool>>("02"),
              "UnexpectedVariant { type_name: \"Option<T>\", allowed: Range { min: 0, max: 1 }, found: 2 }");
    EXPECT_EQ(error_of<MobKind>("0C"),
              "OtherString(\"invalid value: integer `12`, expected variant index 0 <= i < 12\")");
    EXPECT_EQ(error_of<TargetType>("06"),
              "OtherString(\"invalid value: integer `6`, expected variant index 0 <= i < 6\")");
    EXPECT_EQ(error_of<HouseKind>("03"),
              "OtherString(\"invalid value: integer `3`, expected variant index 0 <= i < 3\")");
    EXPECT_EQ(error_of<Facing>("02"),
              "OtherString(\"invalid value: integer `2`, expected variant index 0 <= i < 2\")");
    // FB 00 01 is 256, whose low byte is 0. The range has to be checked on the full number, since
    // cutting it to one byte first would accept it as index 0.
    EXPECT_EQ(error_of<Facing>("FB 00 01"),
              "OtherString(\"invalid value: integer `256`, expected variant index 0 <= i < 2\")");
}

TEST(WireValues, EnumerationsDecodeEveryValidIndex) {
    TargetType target{};
    EXPECT_EQ(decode(hex("03"), target), "");
    EXPECT_EQ(target, TargetType::None);
    MobKind mob{};
    // 0B is 11, the highest kind that is accepted; 0C is refused in the test above.
    EXPECT_EQ(decode(hex("0B"), mob), "");
    EXPECT_EQ(mob, MobKind::Lich);
    HouseKind house{};
    EXPECT_EQ(decode(hex("02"), house), "");
    EXPECT_EQ(house, HouseKind::Tavern);
}

TEST(WireValues, InvalidTextReportsWhereUtf8Breaks) {
    EXPECT_EQ(error_of<std::string>("01 FF"),
              "Utf8 { inner: Utf8Error { valid_up_to: 0, error_len: Some(1) } }");
    // C3 opens a two-byte sequence and the text ends right after it, so error_len is None. In the
    // case above, FF can never begin a sequence, which gives a bad length of 1. valid_up_to is 2
    // here because "ab" before it is fine.
    EXPECT_EQ(error_of<std::string>("03 61 62 C3"),
              "Utf8 { inner: Utf8Error { valid_up_to: 2, error_len: None } }");
}

TEST(WireValues, FalseListCountFailsOnTheDataNotOnAReservation) {
    // 2^64 - 1 declared elements, three one-byte elements present.
    std::vector<std::uint32_t> flags;
    EXPECT_EQ(decode(hex("FD FF FF FF FF FF FF FF FF 01 00 01"), flags), "UnexpectedEnd { additional: 1 }");
    // Allows for the three elements that were read and one more slot for the element that failed.
    EXPECT_LE(flags.size(), 4u);
    EXPECT_LE(flags.capacity() * sizeof(std::uint32_t), kMaxReserveBytes);

    std::vector<ChatEntry> chat;
    // The single 00 is the empty first text of the first entry, so decoding fails inside that
    // entry, at its second text.
    EXPECT_EQ(decode(hex("FC FF FF FF FF 00"), chat), "UnexpectedEnd { additional: 1 }");
    EXPECT_LE(chat.capacity() * sizeof(ChatEntry), kMaxReserveBytes);

    HashMap<std::string, std::string> map;
    EXPECT_EQ(decode(hex("FD FF FF FF FF FF FF FF FF 00"), map), "UnexpectedEnd { additional: 1 }");
}

TEST(WireValues, ReservationFollowsTheBytesPresentNotTheDeclaredCount) {
    // 200 elements declared, three one-byte elements present: room for more than twice the present
    // elements would come from the count alone.
    std::vector<std::uint32_t> flags;
    EXPECT_EQ(decode(hex("C8 01 00 01"), flags), "UnexpectedEnd { additional: 1 }");
    // Six is twice the three elements that are present, which leaves room for growth but not for
    // the 200 declared.
    EXPECT_LE(flags.capacity(), 6u);

    std::vector<ChatEntry> chat;
    // 65,536 entries are declared, and the two bytes present are the two empty texts of one entry
    // whose last field is missing.
    EXPECT_EQ(decode(hex("FC 00 00 01 00 00"), chat), "UnexpectedEnd { additional: 1 }");
    EXPECT_LE(chat.capacity(), 2u);
}

TEST(WireValues, ListsAndMapsAreCappedAtTheEntryLimit) {
    std::vector<std::uint8_t> at_limit = hex("FC 00 00 01 00"); // 65,536 entries
    // A zero takes one byte, so each added byte is one whole element and the list is complete at
    // exactly the limit.
    at_limit.resize(at_limit.size() + kMaxCollectionEntries, 0x00);
    std::vector<std::uint32_t> flags;
    EXPECT_EQ(decode(at_limit, flags), "");
    EXPECT_EQ(flags.size(), kMaxCollectionEntries);

    std::vector<std::uint8_t> over = hex("FC 01 00 01 00"); // 65,537 entries, all present
    // All declared elements are present, so the refusal can come only from the cap and not from
    // running out of bytes.
    over.resize(over.size() + kMaxCollectionEntries + 1, 0x00);
    EXPECT_EQ(decode(over, flags), "OtherString(\"invalid length 65537, expected at most 65536 entries\")");

    std::vector<std::uint8_t> map_over = hex("FC 01 00 01 00");
    for (std::uint32_t i = 0; i <= kMaxCollectionEntries; ++i) {
        // Each entry is six bytes: a key in the four-byte form and a false. The keys all differ,
        // so merging repeats cannot bring the map under the limit, and the third key byte is
        // needed because the last key is 65,536, or 0x010000.
        map_over.insert(map_over.end(),
                        {0xFC, std::uint8_t(i), std::uint8_t(i >> 8), std::uint8_t(i >> 16), 0, 0});
    }
    HashMap<std::uint32_t, bool> map;
    EXPECT_EQ(decode(map_over, map), "OtherString(\"invalid length 65537, expected at most 65536 entries\")");
}

TEST(WireValues, MapOfKeysCraftedToCollideIsRefused) {
    // 300 keys are more than the 256 probes the map allows, so a set that all lands in one place
    // must run into that bound.
    const std::vector<std::string> keys = test::colliding_keys(300);
    std::vector<std::uint8_t> bytes;
    Writer writer(bytes);
    writer.length(keys.size());
    for (const auto& key : keys) {
        writer.text(key);
        writer.boolean(true);
    }
    HashMap<std::string, bool> map;
    EXPECT_EQ(decode(bytes, map), "OtherString(\"invalid value: map keys that collide, expected keys placed "
                                  "within 256 probes\")");

    // The same number of ordinary keys is fine.
    bytes.clear();
    // The writer still appends to the same vector, so clearing the bytes is enough to begin a new
    // payload.
    writer.length(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        writer.text("name" + std::to_string(i));
        writer.boolean(true);
    }
    EXPECT_EQ(decode(bytes, map), "");
    // The map was already used for the refused payload, so this also shows that nothing from that
    // attempt is counted.
    EXPECT_EQ(map.size(), keys.size());
}

TEST(WireValues, CharacterWithoutFoodBuffHasAnAbsentTag) {
    CharacterSnapshot character{"i",  "a", "b", "Rogue",      1,     0,    {}, {},
                                0.0f, 1,   1,   std::nullopt, false, true, {}};
    // The absent value is the lone 00 that opens the last row, after 02 02 for the two zigzagged
    // ones. Without the eight bytes of a double, the two flags 00 01 and the empty last member 00
    // follow at once.
    const char* bytes = "01 69 01 61 01 62 05 52 6F 67 75 65 01 00 "
                        "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  00 00 00 00  02 02 "
                        "00  00 01 00";
    EXPECT_EQ(encode(character), to_hex(hex(bytes)));
    CharacterSnapshot decoded;
    EXPECT_EQ(decode(hex(bytes), decoded), "");
    EXPECT_EQ(decoded, character);
}

TEST(WireValues, RepeatedMapKeyKeepsTheLaterValue) {
    HashMap<std::string, std::string> map;
    // Two entries are declared, k to a and then k to b, and they end up as one.
    EXPECT_EQ(decode(hex("02 01 6B 01 61 01 6B 01 62"), map), "");
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.find("k")->second, "b");
}

TEST(WireValues, RepeatedMapKeyKeepsItsPlaceInSmallAndIndexedMaps) {
    // Sizes on both sides of the point where a map starts to keep an index.
    for (const std::uint32_t distinct : {2u, 16u, 17u, 40u, 300u}) {
        std::vector<std::uint8_t> bytes;
        Writer writer(bytes);
        // The count includes the two repeats written at the end, while the finished map holds only
        // the distinct keys.
        writer.length(distinct + 2);
        for (std::uint32_t i = 0; i < distinct; ++i) {
            // Multiplying by 7919 spreads the keys out and keeps them distinct; the largest, 299 *
            // 7919, is far from overflowing 32 bits.
            writer.u32(i * 7919u);
            writer.u32(i);
        }
        writer.u32(0); // the first key again
        writer.u32(1000);
        writer.u32((distinct - 1) * 7919u); // the last key again
        writer.u32(2000);
        HashMap<std::uint32_t, std::uint32_t> map;
        ASSERT_EQ(decode(bytes, map), "") << distinct;
        ASSERT_EQ(map.size(), distinct);
        // Still the first entry although its key was given again near the end: the value is
        // replaced in place and the entry is not moved.
        EXPECT_EQ(map.begin()->first, 0u);
        EXPECT_EQ(map.begin()->second, 1000u);
        EXPECT_EQ(map.find((distinct - 1) * 7919u)->second, 2000u);
        // Skips the first and last keys, whose values were replaced. With two distinct keys
        // nothing is left to check.
        for (std::uint32_t i = 1; i + 1 < distinct; ++i) {
            ASSERT_NE(map.find(i * 7919u), map.end()) << distinct;
            EXPECT_EQ(map.find(i * 7919u)->second, i);
        }
    }
}

} // namespace
} // namespace velmora::proto
