// The command queue keeps its commands in one reusable buffer: what it stores must survive the
// buffer growing, be destroyed exactly once whether or not it runs, and run in queue order.
#include <velmora/ecs/command_queue.hpp>
#include <velmora/ecs/world.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Counts live copies, so a leak or a double destruction shows as a wrong count.
struct Tracked {
    explicit Tracked(int* live) : live(live) { ++*live; }
    Tracked(const Tracked& o) : live(o.live) { ++*live; }
    // A moved-from object still runs its destructor, so a move has to count up as well. Moving a
    // capture and then destroying the old one leaves the total unchanged.
    Tracked(Tracked&& o) noexcept : live(o.live) { ++*live; }
    Tracked& operator=(const Tracked&) = delete;
    ~Tracked() { --*live; }
    // Points at a counter in the test body, which has to outlive every copy, those still in a
    // queue included.
    int* live;
};

// Needs a 64-byte boundary, stricter than the other captures in these tests, so packing commands
// back to back is not enough for it.
struct alignas(64) OverAligned {
    int value = 0;
};

TEST(CommandQueue, KeepsOrderAndCapturesAcrossBufferGrowth) {
    // Captures of different sizes, with heap-owning members, so growth must move them correctly.
    World world;
    CommandQueue queue;
    std::vector<std::string> ran;
    constexpr int kCommands = 1000;
    // Two kinds of closure alternate, with text and vector lengths that vary by command. For i =
    // 45 the text ends in five x's (45 % 40) and the vector has three elements (45 % 7), giving
    // "command number 45xxxxx/3".
    for (int i = 0; i < kCommands; ++i) {
        std::string text =
            "command number " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 40), 'x');
        if (i % 3 == 0) {
            queue.push([&ran, t = std::move(text),
                        big = std::vector<int>(static_cast<std::size_t>(i % 7), i)](World&) {
                ran.push_back(t + "/" + std::to_string(big.size()));
            });
        } else {
            // The unique_ptr makes this closure move-only, so the queue must be able to store and
            // relocate commands that cannot be copied.
            queue.push(
                [&ran, t = std::make_unique<std::string>(std::move(text))](World&) { ran.push_back(*t); });
        }
    }
    EXPECT_EQ(queue.size(), static_cast<std::size_t>(kCommands));
    queue.apply(world);
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(kCommands));
    for (int i = 0; i < kCommands; ++i) {
        SCOPED_TRACE(i);
        std::string expected =
            "command number " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 40), 'x');
        if (i % 3 == 0) {
            expected += "/" + std::to_string(i % 7);
        }
        EXPECT_EQ(ran[static_cast<std::size_t>(i)], expected);
    }
    EXPECT_TRUE(queue.empty());
}

TEST(CommandQueue, DestroysEachCaptureOnceWhetherRunOrDropped) {
    struct Case {
        const char* name;
        bool apply;
        int commands;
    };
    const Case cases[] = {
        {"applied", true, 3}, {"dropped unapplied", false, 5}, {"dropped after growth", false, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int live = 0;
        int runs = 0;
        {
            // The inner block ends the queue's life before the last count, so captures that were
            // never run have to be released by its destructor. The counters are declared outside
            // because those destructors still write to them.
            World world;
            CommandQueue queue;
            for (int i = 0; i < c.commands; ++i) {
                queue.push([t = Tracked(&live), &runs](World&) { ++runs; });
            }
            // The temporary closure is gone by the end of each push, which leaves exactly one live
            // capture per queued command.
            EXPECT_EQ(live, c.commands);
            if (c.apply) {
                queue.apply(world);
                EXPECT_EQ(live, 0) << "run commands are destroyed at once";
            }
        }
        EXPECT_EQ(live, 0);
        EXPECT_EQ(runs, c.apply ? c.commands : 0);
    }
}

TEST(CommandQueue, CommandsQueuedWhileApplyingRunAfterTheBatch) {
    World world;
    CommandQueue queue;
    std::string order;
    queue.push([&](World&) {
        order += 'a';
        // Enough nested commands to make the queue grow while it is being applied.
        for (int i = 0; i < 200; ++i) {
            // The closure that is running is itself a queued command and uses its captures again
            // after each push, so growth must not pull them away from under it.
            queue.push([&order, i](World&) { order += i == 199 ? 'z' : '.'; });
        }
    });
    queue.push([&](World&) { order += 'b'; });
    queue.apply(world);
    // 'b' was queued before the first command ran, so it precedes the nested ones. Those with i
    // from 0 to 198 add dots and the one with 199 adds the 'z'; a single apply runs them all.
    EXPECT_EQ(order, "ab" + std::string(199, '.') + "z");
    EXPECT_TRUE(queue.empty());
}

TEST(CommandQueue, MovedQueueKeepsItsCommands) {
    World world;
    int live = 0;
    std::string order;
    CommandQueue first;
    first.push([&order, t = Tracked(&live)](World&) { order += '1'; });
    first.push([&order, a = OverAligned{7}](World&) { order += std::to_string(a.value); });
    CommandQueue second = std::move(first);
    EXPECT_EQ(second.size(), 2u);
    // A push after the move has to land behind the two commands taken over, which is why the order
    // reads 1, 7, 3.
    second.push([&order](World&) { order += '3'; });
    second.apply(world);
    EXPECT_EQ(order, "173");
    EXPECT_EQ(live, 0);
}

TEST(CommandQueue, ReusesItsBufferAcrossFrames) {
    World world;
    CommandQueue queue;
    std::vector<int> seen;
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        seen.clear();
        // Each frame queues one command more than the last, so the batches never have the same
        // size.
        for (int i = 0; i < 50 + frame; ++i) {
            queue.push([&seen, i, name = std::string(40, static_cast<char>('a' + frame))](World&) {
                // Packs frame and index into one number: command 51 of frame 2 gives 2051. A
                // capture left over from an earlier frame would show as wrong thousands.
                seen.push_back(i + (name[0] - 'a') * 1000);
            });
        }
        queue.apply(world);
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(50 + frame));
        EXPECT_EQ(seen.front(), frame * 1000);
        EXPECT_EQ(seen.back(), 49 + frame + frame * 1000);
    }
}

} // namespace
} // namespace velmora
