// The widget kit inside a running app: focus, typing from text-input events, labels, borders and
// button colours.
#include "screen_harness.hpp"

#include "ui/screens/join.hpp"
#include "ui/screens/login.hpp"

namespace velmora::client::testing {
namespace {

// Exercises text fields, button colours and the status line on the real join and login screens. A
// click on a field stores it as the focus; keyboard and text messages written afterwards are
// applied to that field when a frame runs, and the field's label child is then redrawn from its
// text. The Kit fixture opens the join screen and runs one frame, so its address field and buttons
// can be looked up at once. Tests that change the screen must look entities up again, since the
// old ones are despawned.
class Kit : public ::testing::Test {
  protected:
    Kit() : h(AppState::JoinServer) { h.frame(); }
    Entity address_field() { return h.one_with<IpField>(); }
    // The label is the field's first child. It shows the placeholder while the text is empty, and
    // otherwise the text, with a caret added while focused.
    Entity label(Entity field) { return h.children_of(field).at(0); }

    TempFolder folder;
    ScreenHarness h;
};

TEST_F(Kit, PressingAFieldFocusesItAndTypingFillsIt) {
    const Entity field = address_field();
    EXPECT_EQ(h.text_of(label(field)), "server ip (e.g. 127.0.0.1)");
    h.click(field);
    EXPECT_EQ(h.focus().field, field);
    EXPECT_EQ(h.world().get<BorderColor>(field)->color, colours::focused_border);
    EXPECT_EQ(h.text_of(label(field)), "server ip (e.g. 127.0.0.1)")
        << "an empty focused field shows no caret";
    h.type("10.0.0.5");
    EXPECT_EQ(h.field(field).text, "10.0.0.5");
    EXPECT_EQ(h.text_of(label(field)), "10.0.0.5_");
    EXPECT_EQ(h.world().get<Text>(label(field))->color, colours::text);
}

TEST_F(Kit, ClickElsewhereDropsFocusAndTypingGoesNowhere) {
    const Entity field = address_field();
    h.click(field);
    h.type("ab");
    h.click_nowhere();
    EXPECT_FALSE(h.focus().field.has_value());
    EXPECT_EQ(h.world().get<BorderColor>(field)->color, colours::transparent);
    EXPECT_EQ(h.text_of(label(field)), "ab");
    // Without a focus the text is dropped; had the field still received it, the text would be
    // "abcd".
    h.type("cd");
    EXPECT_EQ(h.field(field).text, "ab");
}

TEST_F(Kit, TextTypedWithoutFocusDoesNotReachAFieldFocusedLater) {
    const Entity field = address_field();
    // The unread text must not wait in the queue, or the click that follows would bring "lost"
    // into the field.
    h.type("lost");
    h.click(field);
    EXPECT_EQ(h.field(field).text, "");
}

TEST_F(Kit, ClickingAMenuButtonTakesTheFocusAndStillActs) {
    h.click(address_field());
    h.click(MenuAction::Back);
    EXPECT_FALSE(h.focus().field.has_value());
    EXPECT_EQ(h.state(), AppState::Intro);
}

TEST(KitBackspace, RemovesWholeCharactersAndRepeats) {
    TempFolder folder;
    ScreenHarness login(AppState::Login); // its account name field is a plain one
    login.frame();
    const auto fields = login.all_with<TextField>();
    ASSERT_EQ(fields.size(), 2u);
    Entity account{};
    // The two fields are told apart by kind, so the test does not depend on the order in which
    // entities are returned.
    for (Entity e : fields) {
        if (login.field(e).kind == TextFieldKind::Plain) {
            account = e;
        }
    }
    login.click(account);
    // The two escaped bytes are one character in UTF-8. The literal is split because "b" is also a
    // hex digit and would otherwise be read as part of the escape.
    login.type("x\xC3\xA4"
               "b");
    login.press_key(KeyCode::Backspace);
    EXPECT_EQ(login.field(account).text, "x\xC3\xA4");
    login.press_key(KeyCode::Backspace, true);
    // One Backspace took both bytes of the character; removing a single byte would have left a
    // broken sequence behind the "x".
    EXPECT_EQ(login.field(account).text, "x");
    login.press_key(KeyCode::Backspace, true);
    // The press before this one emptied the field, so this one checks that Backspace on empty text
    // does nothing.
    login.press_key(KeyCode::Backspace, true);
    EXPECT_EQ(login.field(account).text, "");
    EXPECT_EQ(login.text_of(login.children_of(account).at(0)), "account name");
    EXPECT_EQ(login.world().get<Text>(login.children_of(account).at(0))->color, colours::field_placeholder);
}

// One frame's keyboard and text messages, numbered in the order the window shell received them.
struct Typed {
    // When this is set, text is ignored and the key is written as a press followed by a release.
    std::optional<KeyCode> key; // a key going down, else
    std::string text;           // text typed
};

TEST_F(Kit, KeysAndTextOfOneFrameApplyInTheOrderTheyArrived) {
    const auto down = [](KeyCode k) { return Typed{k, {}}; };
    const auto text = [](std::string t) { return Typed{std::nullopt, std::move(t)}; };
    const std::string long_host = std::string(62, 'h') + ".x"; // 64 bytes, the field's limit
    struct Case {
        const char* name;
        std::string before;
        std::vector<Typed> typed;
        std::string after;
    };
    // The first case goes host.x, host.xq, host.x, host.xw; applying text before keys would give
    // host.xq instead. In the limit case "z" is refused at 64 bytes, Backspace leaves 63 and "y"
    // fits again. A refused "[" adds nothing, so the Backspace after it removes the "b" of "ab".
    const Case cases[] = {
        {"q, Backspace, w",
         "host.x",
         {down(KeyCode::Q), text("q"), down(KeyCode::Backspace), down(KeyCode::W), text("w")},
         "host.xw"},
        {"text then two Backspaces",
         "host.x",
         {text("yz"), down(KeyCode::Backspace), down(KeyCode::Backspace)},
         "host.x"},
        {"Backspace then text", "host.x", {down(KeyCode::Backspace), text("y")}, "host.y"},
        {"Space inserts nothing, its text is filtered",
         "a",
         {down(KeyCode::Space), text(" "), text("b")},
         "ab"},
        {"a refused character, then Backspace", "ab", {text("["), down(KeyCode::Backspace)}, "a"},
        {"at the limit, Backspace makes room for the next text",
         long_host,
         {text("z"), down(KeyCode::Backspace), text("y")},
         long_host.substr(0, 63) + "y"},
        {"other keys do nothing",
         "ab",
         {down(KeyCode::Enter), down(KeyCode::Left), down(KeyCode::Delete)},
         "ab"},
    };
    const Entity field = address_field();
    h.click(field);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is replaced directly, so a case does not build on the result of the one before;
        // the focus from the single click above stays.
        h.world().get_mut<TextField>(field)->text = c.before;
        // Keys and text go into two separate queues, so this shared counter is what tells their
        // order across both.
        std::uint64_t arrival = 1000;
        for (const Typed& t : c.typed) {
            if (t.key) {
                h.world().resource_mut<Messages<KeyboardInput>>()->write(
                    KeyboardInput{*t.key, true, false, arrival++});
                h.world().resource_mut<Messages<KeyboardInput>>()->write(
                    KeyboardInput{*t.key, false, false, arrival++});
            } else {
                h.world().resource_mut<Messages<TextInput>>()->write(TextInput{t.text, arrival++});
            }
        }
        h.frame();
        EXPECT_EQ(h.field(field).text, c.after);
    }
}

TEST_F(Kit, ButtonColourFollowsThePointer) {
    const Entity back = *h.button(MenuAction::Connect);
    // Reads the component afresh at each call, as the colour changes with the frames between the
    // checks.
    const auto colour = [&] { return h.world().get<BackgroundColor>(back)->color; };
    EXPECT_EQ(colour(), colours::button_rest);
    h.set_interaction(back, Interaction::Hovered);
    h.frame();
    EXPECT_EQ(colour(), colours::button_hovered);
    h.set_interaction(back, Interaction::Pressed);
    h.frame();
    EXPECT_EQ(colour(), colours::button_pressed);
    h.set_interaction(back, Interaction::Hovered);
    h.frame();
    EXPECT_EQ(colour(), colours::button_hovered);
    h.set_interaction(back, Interaction::None);
    h.frame();
    EXPECT_EQ(colour(), colours::button_rest);
}

TEST_F(Kit, StatusLineFollowsTheSessionStatusAcrossScreens) {
    h.session().status = "Disconnected: Connection lost";
    h.frame();
    EXPECT_EQ(h.text_of(h.one_with<NoticeText>()), "Disconnected: Connection lost");
    h.click(MenuAction::Back);
    // A further frame gives the intro screen's own notice label time to take over the status.
    h.frame();
    EXPECT_EQ(h.text_of(h.one_with<NoticeText>()), "Disconnected: Connection lost");
    EXPECT_EQ(h.all_with<MenuRoot>().size(), 1u) << "the join screen is gone, the intro screen is up";
}

TEST_F(Kit, LeavingAScreenLeavesAStaleFocusThatTypesNowhere) {
    const Entity field = address_field();
    h.click(field);
    h.click(MenuAction::Back); // the click on the button already drops the focus
    // Returning to the join screen builds a new address field, so the entity kept in field is dead
    // from here on.
    h.click(*h.button(MenuAction::JoinServer));
    h.frame();
    EXPECT_FALSE(h.world().is_alive(field));
    h.type("zz");
    // Looks up the new field, which must not inherit the focus of the old one.
    EXPECT_EQ(h.field(address_field()).text, "");
}

} // namespace
} // namespace velmora::client::testing
