// Wheel scrolling of the chat log and its scrollbar in play, over the sizes the layout reported.
#include "chat_harness.hpp"

#include "ui/hud/chat/chat_scroll.hpp"

#include <gtest/gtest.h>

namespace velmora::client::testing {
namespace {

// Feeds the running HUD hand-made layout sizes, pointer state and wheel messages, then checks the
// offset, the pin and the scrollbar's nodes. laid_out and pointer_over_chat only write state,
// which shows at the next frame; wheel and the harness's key run that frame themselves. With 208
// px in view, a log of 500 px scrolls to at most 292 and one of 560 px to at most 352.
constexpr float kView = 208;  // the log's 220 px less its padding
constexpr float kTrack = 212; // the track: the box's 220 px less 4 at top and bottom

class ChatScrolling : public ::testing::Test {
  protected:
    void SetUp() override {
        h.enter_game();
        h.frame();
    }
    // What the layout would have reported for a log of `content` px and the track.
    void laid_out(float content) {
        ui::ComputedNode log;
        log.view = {420, kView};
        log.content = {420, content};
        h.world().insert(h.one_with<ChatLogText>(), log);
        ui::ComputedNode track;
        track.rect = {0, 0, 5, kTrack};
        h.world().insert(h.one_with<ChatScrollTrack>(), track);
    }
    void pointer_over_chat(bool over) {
        h.set_interaction(h.one_with<ChatBox>(), over ? Interaction::Hovered : Interaction::None);
    }
    // One wheel line moves the view 48 px, positive towards older lines. The message is written
    // before the frame so that this same frame scrolls by it.
    void wheel(float y) {
        h.res<Messages<MouseWheel>>().write(MouseWheel{MouseScrollUnit::Line, 0, y});
        h.frame();
    }
    [[nodiscard]] float offset() {
        return h.world().get<ui::ScrollPosition>(h.one_with<ChatLogText>())->offset_y;
    }
    [[nodiscard]] bool pinned() { return h.res<ChatPinned>().pinned; }
    [[nodiscard]] Display track_display() {
        return h.world().get<Node>(h.one_with<ChatScrollTrack>())->display;
    }
    [[nodiscard]] const Node& thumb() { return *h.world().get<Node>(h.one_with<ChatScrollThumb>()); }

    ChatHarness h;
};

TEST_F(ChatScrolling, AClosedChatSticksToTheNewestLineAndIgnoresTheWheel) {
    laid_out(500);
    pointer_over_chat(true);
    h.frame();
    EXPECT_FLOAT_EQ(offset(), 500 - kView);
    wheel(1);
    EXPECT_FLOAT_EQ(offset(), 500 - kView) << "the wheel needs the chat open";
    laid_out(560); // a new line
    h.frame();
    EXPECT_FLOAT_EQ(offset(), 560 - kView);
    EXPECT_TRUE(pinned());
}

TEST_F(ChatScrolling, TheWheelOverTheOpenChatScrollsUnpinsAndPinsAgainAtTheBottom) {
    laid_out(500);
    h.key(KeyCode::Enter);
    pointer_over_chat(true);
    h.frame();
    ASSERT_FLOAT_EQ(offset(), 292);
    wheel(1);
    EXPECT_FLOAT_EQ(offset(), 244) << "48 px towards older lines";
    EXPECT_FALSE(pinned());

    laid_out(560); // a line arrives while the user reads older ones
    h.frame();
    EXPECT_FLOAT_EQ(offset(), 244) << "the view keeps its place";
    pointer_over_chat(false);
    // Had this counted, 244 + 144 = 388 would have been cut to 352 and the view pinned, as the
    // same step does below with the pointer back over the chat.
    wheel(-3);
    EXPECT_FLOAT_EQ(offset(), 244) << "the wheel elsewhere is not the chat's";
    EXPECT_FALSE(pinned());

    pointer_over_chat(true);
    wheel(-3);
    EXPECT_FLOAT_EQ(offset(), 560 - kView);
    EXPECT_TRUE(pinned());

    h.key(KeyCode::Escape);
    wheel(2);
    EXPECT_TRUE(pinned());
    EXPECT_FLOAT_EQ(offset(), 560 - kView);
}

TEST_F(ChatScrolling, ClosingTheChatPinsAFreeView) {
    laid_out(500);
    h.key(KeyCode::Enter);
    pointer_over_chat(true);
    wheel(2);
    ASSERT_FALSE(pinned());
    h.key(KeyCode::Escape);
    // Closing pins the view without moving it from 292 - 96 = 196; the pin carries it to the
    // bottom one frame later.
    h.frame();
    EXPECT_TRUE(pinned());
    EXPECT_FLOAT_EQ(offset(), 292);
}

TEST_F(ChatScrolling, AnIdleChatBoxWritesNoScrollOffset) {
    laid_out(500);
    h.frame();
    const auto& storage = h.world().storage<ui::ScrollPosition>();
    // Compares the write tick and not the offset, which would look the same even if 292 were
    // written again each frame.
    const auto changed = [&] { return storage.changed_tick(storage.index_of(h.one_with<ChatLogText>())); };
    const Tick before = changed();
    h.frame();
    h.frame();
    EXPECT_EQ(changed(), before) << "layout would run every frame";
}

TEST_F(ChatScrolling, TheScrollbarShowsOverTheOpenOverflowingChatWithItsThumbInPlace) {
    laid_out(2 * kView);
    pointer_over_chat(true);
    h.frame();
    EXPECT_EQ(track_display(), Display::None) << "closed chat";
    h.key(KeyCode::Enter);
    EXPECT_EQ(track_display(), Display::Flex);
    EXPECT_EQ(thumb().height, px(kTrack / 2));
    EXPECT_EQ(thumb().top, px(kTrack / 2)) << "pinned: at the bottom";

    // Five lines are 240 px, more than the 208 px there are to scroll, so the offset stops at 0;
    // four would leave 16.
    wheel(1);
    wheel(1);
    wheel(1);
    wheel(1);
    wheel(1);
    EXPECT_FLOAT_EQ(offset(), 0);
    EXPECT_EQ(thumb().top, px(0));

    pointer_over_chat(false);
    h.frame();
    EXPECT_EQ(track_display(), Display::None) << "the pointer left the chat";
    pointer_over_chat(true);
    // The pointer is back over the open chat, so only the overflow can hide the track here.
    laid_out(kView + 1);
    h.frame();
    EXPECT_EQ(track_display(), Display::None) << "1 px of overflow shows no bar";
}

} // namespace
} // namespace velmora::client::testing
