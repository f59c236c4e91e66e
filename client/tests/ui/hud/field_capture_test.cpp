// Who holds the keyboard in play: a focused field other than the chat bar, or the open chat; and a
// hidden chat bar gives up the focus.
#include "hud_harness.hpp"

#include "ui/hud/field_capture.hpp"
#include "ui/hud/hud_markers.hpp"

#include <gtest/gtest.h>

namespace velmora::client::testing {
namespace {

enum class Focus { None, OtherField, ChatBar, Gone, NotAField };

TEST(KeyboardCapture, FollowsTheFocusedFieldAndTheOpenChat) {
    struct Case {
        const char* name;
        Focus focus;
        bool chat_open;
        bool captured;
        bool focus_kept;
    };
    const Case cases[] = {
        {"nothing focused, chat closed", Focus::None, false, false, false},
        {"nothing focused, chat open", Focus::None, true, true, false},
        {"password field, chat closed", Focus::OtherField, false, true, true},
        {"chat bar, chat open", Focus::ChatBar, true, true, true},
        {"chat bar, chat closed: the hidden bar lets go", Focus::ChatBar, false, false, false},
        {"despawned field, chat closed", Focus::Gone, false, false, true},
        {"despawned field, chat open", Focus::Gone, true, true, true},
        {"an entity without a text field", Focus::NotAField, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudHarness h;
        h.enter_game();
        std::optional<Entity> focused;
        switch (c.focus) {
        case Focus::None:
            break;
        case Focus::OtherField:
            focused = h.world().spawn(TextField{});
            break;
        case Focus::ChatBar:
            focused = h.one_with<ChatBar>();
            break;
        case Focus::Gone:
            focused = h.world().spawn(TextField{});
            (void)h.world().despawn(*focused);
            break;
        case Focus::NotAField:
            focused = h.world().spawn(Node{});
            break;
        }
        h.res<TextFocus>().field = focused;
        h.res<HudFlags>().chat_open = c.chat_open;
        h.frame();
        EXPECT_EQ(h.res<KeyboardCaptured>().captured, c.captured);
        // The open chat's input gives its bar the focus.
        EXPECT_EQ(h.res<TextFocus>().field.has_value(), c.chat_open || (c.focus_kept && focused.has_value()));
        if (c.chat_open) {
            EXPECT_EQ(h.res<TextFocus>().field, h.one_with<ChatBar>());
        }
    }
}

// Keys typed after the chat closed must not land in its (hidden) bar: the widget kit types into
// whatever field holds the focus.
TEST(KeyboardCapture, ClosingTheChatFreesTheKeysForWalkingAndTheHud) {
    HudHarness h;
    h.enter_game();
    h.res<HudFlags>().chat_open = true;
    h.res<TextFocus>().field = h.one_with<ChatBar>();
    h.frame();
    ASSERT_TRUE(h.res<KeyboardCaptured>().captured);
    h.res<HudFlags>().chat_open = false;
    h.frame();
    EXPECT_FALSE(h.res<TextFocus>().field.has_value());
    EXPECT_FALSE(h.res<KeyboardCaptured>().captured);
    h.press_key(KeyCode::I);
    EXPECT_TRUE(h.res<HudFlags>().inventory_open);
}

} // namespace
} // namespace velmora::client::testing
