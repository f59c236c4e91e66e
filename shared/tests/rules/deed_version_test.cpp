/*
 * Checks two text functions against tables of inputs and expected results; a failing row prints
 * its input.
 */
#include "rules/deed.hpp"
#include "rules/short_version.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace velmora::rules {
namespace {

TEST(DeedKind, ExactNamesOnly) {
    // 255 means the name is no deed; letter case and a trailing space both count.
    const std::vector<std::pair<const char*, int>> cases = {
        {"House_Deed", 0},   {"Chapel_Deed", 1},   {"Tavern_Deed", 2}, {"house_deed", 255},
        {"House Deed", 255}, {"House_Deed ", 255}, {"Bread", 255},     {"", 255},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(deed_kind(name), kind) << name;
    }
}

TEST(ShortVersion, Examples) {
    // One leading "0.0." is removed, not every one: "0.0.0.0.1" gives "0.0.1". "0.0" lacks the
    // final dot and stays whole.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"0.0.121", "121"}, {"0.0.57", "57"}, {"0.0.7", "7"},     {"0.0.", ""},           {"0.0", "0.0"},
        {"1.0.3", "1.0.3"}, {"", ""},         {"0.1.2", "0.1.2"}, {"0.0.0.0.1", "0.0.1"},
    };
    for (const auto& [version, text] : cases) {
        EXPECT_EQ(short_version(version), text) << version;
    }
}

} // namespace
} // namespace velmora::rules
