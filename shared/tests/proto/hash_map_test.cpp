/*
 * Checks the map that keeps its entries in the order they were first inserted, along with the
 * helpers that build character keys and display names. The map is tried with number and text keys,
 * from empty up to 1,000 entries, for lookup, repeated keys and equality. The helpers are compared
 * with fixed expected texts.
 */
#include "proto/hash_map.hpp"
#include "proto/records.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmora::proto {
namespace {

TEST(HashMap, FindsEveryKeyBelowAndAboveTheLinearSearchSize) {
    // 16 and 17 lie on either side of the size up to which the map is searched entry by entry.
    for (const std::uint32_t count : {0u, 1u, 16u, 17u, 1000u}) {
        HashMap<std::uint32_t, std::uint32_t> numbers;
        HashMap<std::string, std::uint32_t> names;
        for (std::uint32_t i = 0; i < count; ++i) {
            EXPECT_TRUE(numbers.insert_or_assign(i * 7919u, i).second);
            EXPECT_TRUE(names.insert_or_assign("name" + std::to_string(i), i).second);
        }
        ASSERT_EQ(numbers.size(), count);
        ASSERT_EQ(names.size(), count);
        for (std::uint32_t i = 0; i < count; ++i) {
            ASSERT_NE(numbers.find(i * 7919u), numbers.end());
            EXPECT_EQ(numbers.find(i * 7919u)->second, i);
            EXPECT_EQ(names.find("name" + std::to_string(i))->second, i);
        }
        // The number keys are multiples of 7919, so 1 is never among them. "name" is only the
        // beginning of the text keys, and a lookup must compare whole keys.
        EXPECT_FALSE(numbers.contains(1u));
        EXPECT_FALSE(names.contains(std::string_view("name")));
    }
}

TEST(HashMap, RepeatedKeyKeepsFirstPositionAndLaterValue) {
    // The second "a" replaces the value but adds no entry, so "a" stays in front of "b".
    HashMap<std::string, std::string> map{{"a", "1"}, {"b", "2"}, {"a", "3"}};
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.begin()->first, "a");
    EXPECT_EQ(map.begin()->second, "3");
    EXPECT_FALSE(map.insert_or_assign("b", "4").second);
    EXPECT_EQ(map.find("b")->second, "4");
}

TEST(HashMap, EqualityIgnoresOrder) {
    const HashMap<std::string, int> a{{"x", 1}, {"y", 2}};
    const HashMap<std::string, int> b{{"y", 2}, {"x", 1}};
    const HashMap<std::string, int> c{{"y", 2}, {"x", 3}};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(CharacterKey, LowerCasesBothNamesWithFullUnicodeMapping) {
    struct Case {
        const char* account;
        const char* character;
        const char* key;
    };
    // Lower-casing can change the length: İ becomes an i followed by the combining dot CC 87.
    const Case cases[] = {
        {"Alice", "Bob", "alice:bob"},
        {"alice", "bob", "alice:bob"},
        {"ÄRGER", "ÉCLAIR", "ärger:éclair"},
        {"ΣΟΦΙΑ", "ДМИТРИЙ", "σοφια:дмитрий"},
        {"İstanbul", "ǅ", "i\xCC\x87stanbul:ǆ"},
        {"Ｆｕｌｌ", "𐐀", "ｆｕｌｌ:𐐨"},
        {"", "", ":"},
        {"A\xFF", "B", "a\xFF:b"}, // bytes that are not UTF-8 pass through
    };
    for (const auto& c : cases) {
        EXPECT_EQ(character_key(c.account, c.character), c.key) << c.account;
    }
}

TEST(DisplayNames, MobAndHouseKinds) {
    EXPECT_EQ(display_name(MobKind::StoneGolem), "Stone Golem");
    EXPECT_EQ(display_name(MobKind::ShadowStalker), "Shadow Stalker");
    EXPECT_EQ(display_name(MobKind::Lich), "Lich");
    EXPECT_EQ(display_name(HouseKind::Chapel), "Chapel");
}

} // namespace
} // namespace velmora::proto
