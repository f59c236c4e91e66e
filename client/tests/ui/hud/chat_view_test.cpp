// The chat box's arithmetic: line texts, the wheel and pin rules, and the scrollbar's thumb.
#include "ui/hud/chat/chat_view.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace velmora::client {
namespace {

// Checks the free functions behind the chat box with plain numbers, without a HUD or a frame.
// chat_line_text joins and cuts a line; chat_scroll_max gives the range in which chat_scroll_step
// moves the view, and chat_log_overflows and chat_thumb_place work from the same view and content
// heights. Offsets count from the top, so the newest line is at the maximum.
TEST(ChatLineText, IsSenderColonBlankTextCutAtACharacterBoundary) {
    EXPECT_EQ(chat_line_text({"[SERVER]", "Password changed.", 1}), "[SERVER]: Password changed.");
    EXPECT_EQ(chat_line_text({"", "", 1}), ": ");

    // "ab: " and then two-byte characters: the limit falls inside one, which is left out whole.
    std::string text;
    while (text.size() < 2 * CHAT_SHOWN_LINE_BYTES) {
        text += "\xC3\xA9";
    }
    const std::string shown = chat_line_text({"ab", text, 1});
    // Holds only while the limit is even, since a four-byte prefix and two-byte characters never
    // add up to an odd size. The five bytes of "abc: " make the total odd, so it ends one byte
    // short.
    EXPECT_EQ(shown.size(), CHAT_SHOWN_LINE_BYTES) << "4 + an even number of bytes";
    const std::string odd = chat_line_text({"abc", text, 1});
    EXPECT_EQ(odd.size(), CHAT_SHOWN_LINE_BYTES - 1) << "the character across the limit goes whole";
    EXPECT_EQ(odd.substr(odd.size() - 2), "\xC3\xA9");
}

// A wheel amount of 1 takes 48 px off the offset, and each event is clamped to 0..max before the
// next: from 10, {1, -1} goes to 0 and then to 48, where their sum would have left 10. With the
// pointer over the open chat, the pin is set anew from the result, on within half a pixel of max.
// So a new line that raises max from 300 to 340 frees a pinned view there, but drags it along when
// the pointer is elsewhere.
TEST(ChatScrollStep, FollowsTheWheelAndPinRules) {
    struct Case {
        const char* name;
        ChatScroll before;
        float max;
        // True only when the chat is open as well; without it the wheel amounts go unused.
        bool over_open;
        bool open;
        std::vector<float> wheel;
        ChatScroll after;
    };
    // A NaN added to the offset would stay in it through every later step. Skipped, it leaves 100
    // - 48 = 52.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"one step up from the bottom unpins", {300, true}, 300, true, true, {1}, {252, false}},
        {"pixel amounts are used as they come", {300, true}, 300, true, true, {0.25f}, {288, false}},
        {"back to the bottom pins again", {252, false}, 300, true, true, {-1}, {300, true}},
        {"within half a pixel of the bottom pins", {299.6f, false}, 300, true, true, {}, {300, true}},
        {"more than half a pixel above stays free", {299.4f, false}, 300.0f, true, true, {}, {299.4f, false}},
        {"clamped at the top", {40, false}, 300, true, true, {3}, {0, false}},
        {"clamped at the bottom", {200, false}, 300, true, true, {-5}, {300, true}},
        {"events in order, each clamped", {10, false}, 300, true, true, {1, -1}, {48, false}},
        {"a new line unpins the view under the pointer", {300, true}, 340, true, true, {}, {300, false}},
        {"a closed chat ignores the wheel and sticks to the bottom",
         {300, true},
         340,
         false,
         false,
         {1},
         {340, true}},
        {"a free view pinned again by closing", {100, false}, 340, false, false, {}, {100, true}},
        {"open, pointer elsewhere: a free view keeps its place",
         {100, false},
         340,
         false,
         true,
         {2},
         {100, false}},
        {"open, pointer elsewhere: a pinned view follows new lines",
         {300, true},
         340,
         false,
         true,
         {},
         {340, true}},
        {"wheel amounts that are no numbers are skipped",
         {100, false},
         300,
         true,
         true,
         {nan, 1},
         {52, false}},
        {"nothing to scroll", {0, true}, 0, true, true, {1}, {0, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChatScroll after = chat_scroll_step(c.before, c.max, c.over_open, c.open, c.wheel);
        EXPECT_FLOAT_EQ(after.y, c.after.y);
        EXPECT_EQ(after.pinned, c.after.pinned);
    }
}

TEST(ChatScrollMax, IsContentLessViewAndNeverNegative) {
    EXPECT_FLOAT_EQ(chat_scroll_max(208, 500), 292);
    EXPECT_FLOAT_EQ(chat_scroll_max(208, 100), 0);
    // A content height that is not finite counts as nothing to scroll, so the offset has a usable
    // limit.
    EXPECT_FLOAT_EQ(chat_scroll_max(208, std::numeric_limits<float>::infinity()), 0);
}

TEST(ChatScrollbar, ShowsOnlyWhenTheContentOverflowsByMoreThanAPixel) {
    EXPECT_FALSE(chat_log_overflows(208, 208));
    EXPECT_FALSE(chat_log_overflows(208, 209));
    EXPECT_TRUE(chat_log_overflows(208, 209.5f));
}

// The height is track * view / content, at least 16 px but no more than the track: 212 * 208 /
// 20800 is about 2 and becomes 16, while a 10 px track gives 10. The top is the scrolled share of
// the space left over: 104 of 208 px scrolled puts it at half of 212 - 106, which is 53. The
// offset is clamped first, so 9999 lands where 208 does.
TEST(ChatScrollbar, TheThumbIsSizedByTheViewAndPlacedByTheOffset) {
    struct Case {
        const char* name;
        float y, view, content, track;
        ThumbPlace thumb;
    };
    const Case cases[] = {
        {"content twice the view: half the track, at the top", 0, 208, 416, 212, {0, 106}},
        {"at the bottom it touches the track's bottom", 208, 208, 416, 212, {106, 106}},
        {"half way", 104, 208, 416, 212, {53, 106}},
        {"a long log keeps a 16 px thumb", 0, 208, 20800, 212, {0, 16}},
        {"a long log scrolled to the bottom", 20592, 208, 20800, 212, {196, 16}},
        {"an offset past the end counts as the end", 9999, 208, 416, 212, {106, 106}},
        {"a track shorter than the minimum is filled", 50, 208, 416, 10, {0, 10}},
        {"a track not laid out yet", 50, 208, 416, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ThumbPlace place = chat_thumb_place(c.y, c.view, c.content, c.track);
        EXPECT_FLOAT_EQ(place.top, c.thumb.top);
        EXPECT_FLOAT_EQ(place.height, c.thumb.height);
    }
}

} // namespace
} // namespace velmora::client
