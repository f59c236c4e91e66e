/*
 * Uses Result with the same type on both sides, so the Err wrapper alone tells an error from a
 * value, and checks that reading the side not held ends the process with a message.
 */
#include "result.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

using Text = Result<std::string, std::string>;

TEST(Result, HoldsOneSideEvenWhenBothHaveTheSameType) {
    Text good = std::string("value");
    ASSERT_TRUE(good);
    EXPECT_EQ(good.value(), "value");
    EXPECT_EQ(good->size(), 5u);
    EXPECT_EQ(std::move(good).value(), "value");

    const Text bad = Err{std::string("reason")};
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "reason");
}

TEST(ResultDeathTest, ReadingTheSideItDoesNotHoldAborts) {
    const Text bad = Err{std::string("reason")};
    // The pattern is a regular expression, hence the escaped parentheses. The statement dies in a
    // child process, so bad stays usable afterwards.
    EXPECT_DEATH((void)bad.value(), "value\\(\\) of a Result that holds an error");
    EXPECT_DEATH((void)bad->size(), "value\\(\\) of a Result that holds an error");
    EXPECT_DEATH((void)*bad, "value\\(\\) of a Result that holds an error");
    const Text good = std::string("value");
    EXPECT_DEATH((void)good.error(), "error\\(\\) of a Result that holds a value");
}

} // namespace
} // namespace velmora
