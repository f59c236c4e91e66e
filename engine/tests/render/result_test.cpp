/*
 * Checks that a Result converts to bool by success and that reading the side it does not hold ends
 * the process with a message.
 */
#include "velmora/render/result.hpp"

#include <gtest/gtest.h>

using namespace velmora::render;

TEST(RenderResultDeathTest, ReadingTheSideItDoesNotHoldAborts) {
    const Result<int> failed = Error{"no device"};
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "no device");
    // The second argument is a regular expression, hence the escaped brackets.
    EXPECT_DEATH((void)failed.value(), "value\\(\\) of a Result that holds an error");
    EXPECT_DEATH((void)*failed.operator->(), "value\\(\\) of a Result that holds an error");

    const Status done = Ok{};
    ASSERT_TRUE(done);
    EXPECT_DEATH((void)done.error(), "error\\(\\) of a Result that holds a value");
}
