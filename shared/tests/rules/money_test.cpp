/*
 * Checks how an amount in copper is split into gold, silver and copper and how it is written as
 * text. Both tests run tables that cover zero, negative amounts and the two ends of the 64-bit
 * range.
 */
#include "rules/money.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace velmora::rules {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(SplitCoins, Examples) {
    const std::vector<std::pair<std::int64_t, CoinSplit>> cases = {
        {0, {0, 0, 0}},  {5, {0, 0, 5}},    {10203, {1, 2, 3}},     {10099, {1, 0, 99}},
        {-5, {0, 0, 0}}, {kMin, {0, 0, 0}}, {123456, {12, 34, 56}}, {kMax, {922337203685477, 58, 7}},
    };
    // One silver is 100 copper and one gold 10000, so 10203 splits into 1, 2 and 3; a negative
    // amount gives three zeros.
    for (const auto& [amount, split] : cases) {
        EXPECT_EQ(split_coins(amount), split) << amount;
    }
}

TEST(FormatCoins, Examples) {
    const std::vector<std::pair<std::int64_t, const char*>> cases = {
        {0, "0c"},
        {5, "5c"},
        {100, "1s"},
        {150, "1s 50c"},
        {250, "2s 50c"},
        {10000, "1g"},
        {10001, "1g 1c"},
        {10203, "1g 2s 3c"},
        {10500, "1g 5s"},
        {123456, "12g 34s 56c"},
        {20000, "2g"},
        {1000000, "100g"},
        {-1, "0c"},
        {kMin, "0c"},
        {kMax, "922337203685477g 58s 7c"},
    };
    // Parts that are zero are left out, as in "1g 1c" for 10001, but zero itself still prints
    // "0c".
    for (const auto& [amount, text] : cases) {
        EXPECT_EQ(format_coins(amount), text) << amount;
    }
}

} // namespace
} // namespace velmora::rules
