// The flat text map against the general map it stands in for: the same entries, order, repeated-key
// rule, bytes on the wire and decode errors.
#include "bytes.hpp"

#include "proto/text_map.hpp"
#include "proto/wire_codec.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::proto {
namespace {

using test::hex;
using test::to_hex;
using TextPairs = std::vector<std::pair<std::string, std::string>>;

TextPairs entries_of(const TextMap& map) {
    TextPairs out;
    for (const auto& [key, value] : map) {
        out.emplace_back(key, value);
    }
    return out;
}
TextPairs entries_of(const HashMap<std::string, std::string>& map) {
    return TextPairs(map.begin(), map.end());
}

template <class Map>
std::string decode(const std::vector<std::uint8_t>& bytes, Map& out) {
    Reader reader(bytes.data(), bytes.size());
    return read_value(reader, out) ? "" : reader.error().text();
}

// Keys of unequal lengths, with the first and the last given again with longer and shorter values.
std::vector<std::uint8_t> map_bytes(std::uint32_t distinct) {
    std::vector<std::uint8_t> bytes;
    Writer writer(bytes);
    writer.length(distinct + 2);
    for (std::uint32_t i = 0; i < distinct; ++i) {
        writer.text("slot" + std::string(i % 5, '_') + std::to_string(i));
        writer.text("item_" + std::to_string(i * 31));
    }
    writer.text("slot0");
    writer.text("a much longer replacement value");
    writer.text("slot" + std::string((distinct - 1) % 5, '_') + std::to_string(distinct - 1));
    writer.text("x");
    return bytes;
}

TEST(TextMap, DecodesLikeTheGeneralMapBelowAndAboveTheIndexSize) {
    for (const std::uint32_t distinct : {1u, 2u, 16u, 17u, 40u, 300u}) {
        SCOPED_TRACE(distinct);
        const auto bytes = map_bytes(distinct);
        TextMap flat;
        HashMap<std::string, std::string> general;
        ASSERT_EQ(decode(bytes, flat), "");
        ASSERT_EQ(decode(bytes, general), "");
        EXPECT_EQ(entries_of(flat), entries_of(general)) << "same entries in the same order";
        ASSERT_EQ(flat.size(), distinct);
        EXPECT_EQ(flat.begin()->second, distinct == 1 ? "x" : "a much longer replacement value");
        for (std::uint32_t i = 0; i < distinct; ++i) {
            const std::string key = "slot" + std::string(i % 5, '_') + std::to_string(i);
            ASSERT_NE(flat.find(key), flat.end()) << key;
            EXPECT_EQ(flat.find(key)->second, general.find(key)->second);
        }
        EXPECT_FALSE(flat.contains("slot"));

        // Written back, both give the same bytes.
        std::vector<std::uint8_t> flat_out;
        std::vector<std::uint8_t> general_out;
        Writer flat_writer(flat_out);
        Writer general_writer(general_out);
        write_value(flat_writer, flat);
        write_value(general_writer, general);
        EXPECT_EQ(to_hex(flat_out), to_hex(general_out));
    }
}

// Keys of eight bytes or more that agree in their first seven bytes and their length are told apart
// by their later bytes, in a small map as in the general one; only a key given again is merged.
TEST(TextMap, SmallMapsTellApartLongKeysThatShareTheirFirstSevenBytes) {
    struct Case {
        const char* name;
        const char* bytes;
        TextPairs entries;
    };
    const Case cases[] = {
        {"two eight-byte keys differing in the last byte",
         "02 08 46696E6765725F31 01 61 08 46696E6765725F32 01 62",
         {{"Finger_1", "a"}, {"Finger_2", "b"}}},
        {"nine-byte keys differing in the eighth byte",
         "02 09 46696E6765725F3141 01 61 09 46696E6765725F3241 01 62",
         {{"Finger_1A", "a"}, {"Finger_2A", "b"}}},
        {"fifteen-byte keys differing in the last byte, the first given again",
         "03 0F 4C6566745F48616E645F52696E6731 01 61 0F 4C6566745F48616E645F52696E6732 01 62 "
         "0F 4C6566745F48616E645F52696E6731 01 63",
         {{"Left_Hand_Ring1", "c"}, {"Left_Hand_Ring2", "b"}}},
        {"an eight-byte key given again between two others",
         "03 08 46696E6765725F31 01 61 08 46696E6765725F32 01 62 08 46696E6765725F31 01 63",
         {{"Finger_1", "c"}, {"Finger_2", "b"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextMap flat;
        HashMap<std::string, std::string> general;
        ASSERT_EQ(decode(hex(c.bytes), flat), "");
        ASSERT_EQ(decode(hex(c.bytes), general), "");
        EXPECT_EQ(entries_of(flat), c.entries);
        EXPECT_EQ(entries_of(general), c.entries);
        for (const auto& [key, value] : c.entries) {
            ASSERT_NE(flat.find(key), flat.end()) << key;
            EXPECT_EQ(flat.find(key)->second, value);
        }
    }
}

TEST(TextMap, FailsWhereTheGeneralMapFails) {
    struct Case {
        const char* name;
        const char* bytes;
    };
    const Case cases[] = {
        {"count without entries", "02"},
        {"value cut short", "01 02 6B 6B 03 61"},
        {"invalid UTF-8 in a later key", "02 01 61 01 62 02 C3 28 01 63"},
        {"count beyond the bytes", "FD FF FF FF FF FF FF FF FF 00"},
        {"wide count", "FE 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextMap flat{{"stale", "entry"}};
        HashMap<std::string, std::string> general;
        const std::string error = decode(hex(c.bytes), flat);
        EXPECT_NE(error, "");
        EXPECT_EQ(error, decode(hex(c.bytes), general));
    }
}

TEST(TextMap, RefusesKeysCraftedToCollideAndTheEntryLimit) {
    const std::vector<std::string> keys = test::colliding_keys(300);
    std::vector<std::uint8_t> bytes;
    Writer writer(bytes);
    writer.length(keys.size());
    for (const auto& key : keys) {
        writer.text(key);
        writer.text("v");
    }
    TextMap map;
    EXPECT_EQ(decode(bytes, map), "OtherString(\"invalid value: map keys that collide, expected keys placed "
                                  "within 256 probes\")");
    EXPECT_TRUE(map.empty());

    std::vector<std::uint8_t> over = hex("FC 01 00 01 00"); // 65,537 entries of two empty texts
    over.resize(over.size() + 2 * (kMaxCollectionEntries + 1), 0x00);
    EXPECT_EQ(decode(over, map), "OtherString(\"invalid length 65537, expected at most 65536 entries\")");
}

// A map decoded over another keeps what it held only when the bytes are the ones it was decoded from:
// never for a map whose characters happen to read like them (built in memory, or assigned to since),
// nor for the same bytes under another entry count. Decodes a map and two texts after it, each time
// against a fresh decode of the same bytes.
TEST(TextMap, DecodedOverKeepsItsEntriesOnlyForTheBytesItCameFrom) {
    using Value = std::pair<TextMap, std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        TextMap built;              // the map before anything is decoded over it
        const char* earlier_bytes;  // decoded first, unless empty
        const char* assigned_value; // then given to key "ab", unless null
        const char* later_bytes;
    };
    const Case cases[] = {
        {"the same bytes again",
         {},
         "02 01 61 01 78 01 62 02 79 79 00 00",
         nullptr,
         "02 01 61 01 78 01 62 02 79 79 01 73 00"},
        {"a value changed in place",
         {},
         "02 01 61 01 78 01 62 02 79 79 00 00",
         nullptr,
         "02 01 61 01 78 01 62 02 7A 79 00 00"},
        // The characters "\x02ab\x01c" are the payload's bytes of the one-entry map {ab: c}.
        {"built in memory",
         {{"\x02"
           "ab\x01",
           "c"}},
         "",
         nullptr,
         "01 02 61 62 01 63 00 00"},
        // Decoded as {ab: c}, then given a longer value: the characters read "\x02ab\x01c\x02dd".
        {"assigned to since",
         {},
         "01 02 61 62 01 63 00 00",
         "\x02"
         "dd",
         "01 02 61 62 01 63 02 64 64 00"},
        // Two entries of one key make one entry; the same first bytes under a count of one are a map of
        // one entry and two texts.
        {"fewer entries on the wire",
         {},
         "02 01 61 01 78 01 61 01 79 00 00",
         nullptr,
         "01 01 61 01 78 01 61 01 79"},
        {"more entries on the wire",
         {},
         "01 01 61 01 78 01 61 01 79",
         nullptr,
         "02 01 61 01 78 01 61 01 79 00 00"},
        {"cut short", {}, "02 01 61 01 78 01 62 02 79 79 00 00", nullptr, "02 01 61 01 78 01 62 02 79"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value reused{c.built, {}};
        if (*c.earlier_bytes != '\0') {
            ASSERT_EQ(decode(hex(c.earlier_bytes), reused), "");
        }
        if (c.assigned_value != nullptr) {
            reused.first.insert_or_assign("ab", c.assigned_value);
        }
        Value fresh;
        const std::string fresh_error = decode(hex(c.later_bytes), fresh);
        EXPECT_EQ(decode(hex(c.later_bytes), reused), fresh_error);
        if (fresh_error.empty()) {
            EXPECT_EQ(entries_of(reused.first), entries_of(fresh.first));
            EXPECT_EQ(reused.second, fresh.second);
        }
    }
}

TEST(TextMap, AssignsLongerAndShorterValuesAndGrowsPastTheIndexSize) {
    TextMap map{{"MainHand", "Sword_12"}, {"OffHand", "Shield_12"}, {"MainHand", "Axe"}};
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.begin()->first, "MainHand");
    EXPECT_EQ(map.begin()->second, "Axe");
    EXPECT_FALSE(map.insert_or_assign("OffHand", "Studded_Shield_of_the_North"));
    EXPECT_EQ(map.find("OffHand")->second, "Studded_Shield_of_the_North");
    EXPECT_FALSE(map.insert_or_assign("OffHand", ""));
    EXPECT_EQ(map.find("OffHand")->second, "");

    for (int i = 0; i < 40; ++i) {
        EXPECT_TRUE(
            map.insert_or_assign("extra" + std::to_string(i), std::string(static_cast<std::size_t>(i), 'v')));
    }
    const TextMap copy = map;
    EXPECT_FALSE(map.insert_or_assign("extra7", "changed"));
    ASSERT_EQ(copy.size(), 42u);
    EXPECT_EQ(copy.find("extra7")->second, "vvvvvvv") << "a copy keeps its own characters";
    EXPECT_EQ(map.find("extra7")->second, "changed");
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(copy.find("extra" + std::to_string(i))->second.size(), static_cast<std::size_t>(i));
    }
    EXPECT_EQ(copy.find("MainHand")->second, "Axe");
}

TEST(TextMap, EqualityIgnoresOrder) {
    const TextMap a{{"x", "1"}, {"y", "2"}};
    const TextMap b{{"y", "2"}, {"x", "1"}};
    const TextMap c{{"y", "2"}, {"x", "3"}};
    const TextMap d{{"y", "2"}};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(a, d);
    EXPECT_EQ(TextMap{}, TextMap{});
}

} // namespace
} // namespace velmora::proto
