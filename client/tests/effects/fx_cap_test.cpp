// The bound on live effects: the newest survive, the oldest make room.
#include "effects/fx_cap.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace velmora::client {
namespace {

// The index alone tells these entities apart; the generation is the same for all.
Entity entity(std::uint32_t index) {
    Entity e;
    e.index = index;
    e.generation = 1;
    return e;
}

TEST(FxCap, DropsTheOldestLiveEffectsToMakeRoomForTheNewOnes) {
    // Live effects in scrambled order; entity i was spawned with order 10 * i.
    std::vector<LiveEffect> live;
    // Scrambled so that the choice has to come from the spawn order and not from the position in
    // the list.
    for (std::uint32_t i : {4u, 0u, 3u, 1u, 2u}) {
        live.push_back({entity(i), 10u * i});
    }
    struct Case {
        std::size_t incoming, cap;
        std::vector<std::uint32_t> dropped;
    };
    // The number to drop is live + incoming - cap, held between 0 and the live count: 5 + 6 - 8 =
    // 3 drops entities 0, 1 and 2, while 5 + 3 - 8 = 0 drops none.
    const Case cases[] = {
        {0, 8, {}},
        {3, 8, {}},
        {4, 8, {0}},
        {6, 8, {0, 1, 2}},
        {8, 8, {0, 1, 2, 3, 4}},
        {0, 2, {0, 1, 2}},
        {1, 5, {0}},
        {0, 0, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.incoming << " into " << c.cap);
        std::vector<Entity> got = oldest_to_drop(live, c.incoming, c.cap);
        std::vector<std::uint32_t> indices;
        for (const Entity e : got) {
            indices.push_back(e.index);
        }
        // Only which entities are dropped matters here, not the sequence they are returned in.
        std::sort(indices.begin(), indices.end());
        EXPECT_EQ(indices, c.dropped);
    }
}

TEST(FxCap, KeepsOnlyTheNewestValuesOfABurst) {
    // The values left stay in the order they were pushed, oldest first.
    NewestOf<int> newest(3);
    for (int i = 1; i <= 1000; ++i) {
        newest.push(i);
    }
    EXPECT_EQ(std::vector<int>(newest.values().begin(), newest.values().end()),
              (std::vector<int>{998, 999, 1000}));

    NewestOf<int> few(5);
    few.push(7);
    few.push(8);
    EXPECT_EQ(std::vector<int>(few.values().begin(), few.values().end()), (std::vector<int>{7, 8}));

    // A limit of zero is allowed and keeps nothing.
    NewestOf<int> none(0);
    none.push(1);
    EXPECT_TRUE(none.values().empty());
}

} // namespace
} // namespace velmora::client
