/*
 * Checks a message buffer whose readers keep their position in a counter owned by the caller, so
 * progress outlasts the short-lived MessageReader. Messages survive one update and are dropped by
 * the second, read or not.
 */
#include <velmora/ecs/messages.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

// Taking the reader by value loses nothing: reading moves the caller's counter, not just this
// copy.
std::vector<int> drain(MessageReader<int> reader) {
    std::vector<int> out;
    for (int v : reader.read()) {
        out.push_back(v);
    }
    return out;
}

TEST(Messages, EachReaderSeesEveryMessageOnce) {
    Messages<int> m;
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    m.write(1);
    m.write(2);
    EXPECT_EQ(drain(MessageReader<int>(m, a)), (std::vector<int>{1, 2}));
    EXPECT_TRUE(drain(MessageReader<int>(m, a)).empty()) << "read once";
    m.update();
    m.write(3);
    EXPECT_EQ(drain(MessageReader<int>(m, a)), (std::vector<int>{3}));
    EXPECT_EQ(drain(MessageReader<int>(m, b)), (std::vector<int>{1, 2, 3})) << "b has its own cursor";
}

TEST(Messages, KeptForTwoUpdatesThenDropped) {
    Messages<int> m;
    std::uint64_t late = 0;
    m.write(1);
    m.update();
    m.write(2);
    m.update(); // 1 is dropped here
    m.write(3);
    MessageReader<int> r(m, late);
    // Message 2 has been through only one update, so it is still here.
    EXPECT_EQ(r.len(), 2u);
    EXPECT_EQ(drain(r), (std::vector<int>{2, 3}));
    m.update();
    m.update();
    EXPECT_EQ(m.size(), 0u);
    EXPECT_TRUE(MessageReader<int>(m, late).is_empty());
}

TEST(Messages, ClearMarksEverythingRead) {
    Messages<int> m;
    std::uint64_t c = 0;
    m.write(1);
    MessageReader<int> r(m, c);
    // Moves only this cursor to the end; later messages still arrive.
    r.clear();
    EXPECT_TRUE(r.is_empty());
    m.write(2);
    EXPECT_EQ(drain(MessageReader<int>(m, c)), (std::vector<int>{2}));
}

} // namespace
} // namespace velmora
