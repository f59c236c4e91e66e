/*
 * Checks the bookkeeping that hands out offsets within one fixed range, without a device. A
 * successful allocate gives an offset, which is also the key that release takes; a refusal gives
 * an empty result.
 */
#include "velmora/render/range_allocator.hpp"

#include <gtest/gtest.h>

using velmora::render::RangeAllocator;

TEST(RangeAllocator, PlacesAlignedRangesWithoutOverlap) {
    RangeAllocator a(1024);
    auto x = a.allocate(10, 1);
    auto y = a.allocate(16, 64);
    auto z = a.allocate(100, 256);
    ASSERT_TRUE(x && y && z);
    EXPECT_EQ(*x, 0u);
    EXPECT_EQ(*y, 64u); // 10 rounded up to the next multiple of 64
    EXPECT_EQ(*z, 256u);
    // Padding counts as used: 10, then 54 to reach 64, then 16, then 176 to get from 80 to 256,
    // then 100, which makes 356.
    EXPECT_EQ(a.used(), 10u + 54 + 16 + (256 - 80) + 100);
}

TEST(RangeAllocator, RefusesWhatDoesNotFitAndBadArguments) {
    RangeAllocator a(256);
    EXPECT_FALSE(a.allocate(257, 1));
    EXPECT_FALSE(a.allocate(0, 1));
    EXPECT_FALSE(a.allocate(8, 3)); // not a power of two
    EXPECT_FALSE(a.allocate(8, 0));
    ASSERT_TRUE(a.allocate(256, 1));
    EXPECT_FALSE(a.allocate(1, 1));
}

TEST(RangeAllocator, ReleasedRangesMergeAndAreReused) {
    RangeAllocator a(300);
    auto x = a.allocate(100, 1);
    auto y = a.allocate(100, 1);
    auto z = a.allocate(100, 1);
    ASSERT_TRUE(x && y && z);
    EXPECT_FALSE(a.allocate(150, 1));
    a.release(*x);
    a.release(*z);
    EXPECT_FALSE(a.allocate(150, 1)); // two holes of 100, not adjacent
    // The middle range joins the holes on both sides into one of 300.
    a.release(*y);
    EXPECT_TRUE(a.empty());
    auto whole = a.allocate(300, 1);
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, 0u);
}

TEST(RangeAllocator, UnknownOrRepeatedReleaseIsIgnored) {
    RangeAllocator a(100);
    auto x = a.allocate(40, 1);
    ASSERT_TRUE(x);
    a.release(77);
    a.release(*x);
    a.release(*x);
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(a.allocate(100, 1));
}

TEST(RangeAllocator, HugeAlignmentDoesNotWrap) {
    RangeAllocator a(1000);
    ASSERT_TRUE(a.allocate(10, 1));
    // The first multiple of 2^63 after offset 10 is 2^63 itself, far past the end at 1000.
    EXPECT_FALSE(a.allocate(10, uint64_t(1) << 63));
}
