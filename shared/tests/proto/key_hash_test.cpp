// Honest keys of the forms the server sends spread over a map index's slots (the low bits of a hash) and
// its tags (the high bits) as random numbers would.
#include "proto/key_hash.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace velmora::proto {
namespace {

TEST(KeyHash, SpreadsKeysOfOneFormOverSlotsAndTags) {
    struct Case {
        const char* name;
        std::function<std::uint64_t(std::uint32_t)> hash_of_key;
    };
    const Case cases[] = {
        {"short names", [](std::uint32_t i) { return text_key_hash("k" + std::to_string(i)); }},
        {"character keys",
         [](std::uint32_t i) {
             return text_key_hash("acct" + std::to_string(i) + ":hero" + std::to_string(i));
         }},
        {"long keys differing in the middle",
         [](std::uint32_t i) {
             return text_key_hash(std::string(20, 'a') + std::to_string(i) + std::string(20, 'b'));
         }},
        {"one letter repeated, up to 4,095 times",
         [](std::uint32_t i) { return text_key_hash(std::string(i, 'a')); }},
        {"ids counting up", [](std::uint32_t i) { return number_key_hash(i); }},
        {"ids in steps of 4,096", [](std::uint32_t i) { return number_key_hash(std::uint64_t{i} << 12); }},
    };
    constexpr std::uint32_t kKeys = 4096;
    // 4,096 random draws from 4,096 values give about 2,589 distinct ones, give or take 20.
    constexpr std::size_t kAtLeast = 2400;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<std::uint64_t> slots;
        std::set<std::uint64_t> tags;
        for (std::uint32_t i = 0; i < kKeys; ++i) {
            const std::uint64_t hash = c.hash_of_key(i);
            slots.insert(hash & (kKeys - 1));
            tags.insert(hash >> 52);
        }
        EXPECT_GE(slots.size(), kAtLeast);
        EXPECT_GE(tags.size(), kAtLeast);
    }
}

} // namespace
} // namespace velmora::proto
