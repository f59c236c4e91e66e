/*
 * Feeds hand-made SDL events to a headless app and checks what comes out: messages for keys, text,
 * mouse buttons and the wheel, the held and just-changed button state, and the cursor position on
 * the Window resource. In InputTest, feed hands one event to the handler and drain collects the
 * resulting messages of one type. A call to app.update() starts a new frame and clears the
 * just-pressed edges, so those are checked before it. Further tests cover the reading order of
 * keys and text, the close request, the clipboard and how the run loop ends.
 */
#include <velmora/platform/platform_plugin.hpp>
#include <velmora/platform/typing.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace velmora {
namespace {

PlatformPlugin headless() {
    PlatformPlugin p;
    p.headless = true;
    return p;
}

// A headless app with the shell's resources, fed with hand-made SDL events.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app.add_plugins(headless());
        app.update();
    }
    // Calls the handler directly instead of going through SDL's queue, so the effects can be
    // checked without running a frame.
    void feed(const SDL_Event& e) { handle_sdl_event(app.world(), e); }
    // Returns the messages of type T that earlier drains have not returned. The read position for
    // each type lives in cursors, where a type seen for the first time starts at 0.
    template <class T>
    std::vector<T> drain() {
        // Copies the messages, so a test can still compare them after later frames have run.
        std::vector<T> out;
        MessageReader<T> reader(*app.world().resource<Messages<T>>(), cursors[typeid(T).name()]);
        for (const T& m : reader.read()) {
            out.push_back(m);
        }
        return out;
    }
    // Only the event type says whether the key goes down or up: the state field in the SDL event
    // stays zero for both.
    static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }
    App app;
    std::map<std::string, std::uint64_t> cursors;
};

TEST_F(InputTest, KeysWithRepeatsAndHeldState) {
    feed(key(SDL_KEYDOWN, SDLK_a));
    feed(key(SDL_KEYDOWN, SDLK_a, 1));
    feed(key(SDL_KEYDOWN, SDLK_RETURN));
    const auto events = drain<KeyboardInput>();
    // The held key's repeat is a message of its own, so three key-downs give three messages.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].key, KeyCode::A);
    EXPECT_FALSE(events[0].repeat);
    EXPECT_TRUE(events[1].repeat);
    EXPECT_EQ(events[2].key, KeyCode::Enter);

    const auto& keys = *app.world().resource<ButtonInput<KeyCode>>();
    EXPECT_TRUE(keys.pressed(KeyCode::A));
    EXPECT_TRUE(keys.just_pressed(KeyCode::A));
    app.update(); // a new frame clears the edges but keeps held keys
    EXPECT_TRUE(keys.pressed(KeyCode::A));
    EXPECT_FALSE(keys.just_pressed(KeyCode::A));
    // Fed after the update, so the release edge belongs to the new frame and is still set when
    // checked.
    feed(key(SDL_KEYUP, SDLK_a));
    EXPECT_TRUE(keys.just_released(KeyCode::A));
    EXPECT_FALSE(keys.pressed(KeyCode::A));
}

TEST(ButtonInputTest, ATakenPressIsGoneForLaterReadersButTheKeyStaysHeld) {
    ButtonInput<KeyCode> keys;
    keys.press(KeyCode::Escape);
    keys.press(KeyCode::I);
    // Taking a press uses up the edge but not the hold, so one reader can claim Escape while the
    // key still counts as down.
    EXPECT_TRUE(keys.take_press(KeyCode::Escape));
    EXPECT_FALSE(keys.just_pressed(KeyCode::Escape));
    EXPECT_TRUE(keys.pressed(KeyCode::Escape));
    EXPECT_TRUE(keys.just_pressed(KeyCode::I)) << "other keys keep their press";
    EXPECT_FALSE(keys.take_press(KeyCode::Escape)) << "a press is taken once";
    EXPECT_FALSE(keys.take_press(KeyCode::Enter)) << "nothing to take";
}

TEST_F(InputTest, NamedKeysMatchSdlKeycodes) {
    const std::pair<SDL_Keycode, KeyCode> table[] = {
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_BACKSPACE, KeyCode::Backspace},
        {SDLK_TAB, KeyCode::Tab},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_DELETE, KeyCode::Delete},
        {SDLK_0, KeyCode::Num0},
        {SDLK_z, KeyCode::Z},
        {SDLK_F1, KeyCode::F1},
        {SDLK_F12, KeyCode::F12},
        {SDLK_LEFT, KeyCode::Left},
        {SDLK_UP, KeyCode::Up},
        {SDLK_HOME, KeyCode::Home},
        {SDLK_END, KeyCode::End},
        {SDLK_PAGEDOWN, KeyCode::PageDown},
        {SDLK_KP_ENTER, KeyCode::KeypadEnter},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_RCTRL, KeyCode::RightCtrl},
        {SDLK_INSERT, KeyCode::Insert},
    };
    // A KeyCode has the same number as its SDL keycode. typing_order casts on that basis, so
    // renumbering the enum would break it as well.
    for (const auto& [sdl, ours] : table) {
        EXPECT_EQ(static_cast<SDL_Keycode>(ours), sdl) << SDL_GetKeyName(sdl);
    }
}

TEST_F(InputTest, TypedTextKeepsSpacesAndNeverReadsPastTheBuffer) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "a b");
    feed(e);
    // With every byte set to 'x', a search for the terminator would run off the end of the array.
    // The length has to be capped at the array's size, which is what the second expected text
    // checks.
    std::memset(e.text.text, 'x', sizeof(e.text.text)); // no terminator at all
    feed(e);
    e.text.text[0] = '\0';
    feed(e); // empty text: nothing
    const auto texts = drain<TextInput>();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "a b");
    EXPECT_EQ(texts[1].text, std::string(sizeof(e.text.text), 'x'));
}

TEST_F(InputTest, MouseButtonsCursorAndWheel) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    feed(e);
    // SDL_Event is a union, so bytes from the previous step remain in e. Each step therefore sets
    // the type and the fields its checks depend on.
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 300;
    e.motion.y = 200;
    feed(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = 1.5f;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    feed(e);
    // preciseY is still 1.5 from the step before. Only the direction changes, and the sign of the
    // result must change with it, giving -1.5.
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    feed(e);

    EXPECT_TRUE(app.world().resource<ButtonInput<MouseButton>>()->pressed(MouseButton::Right));
    const auto buttons = drain<MouseButtonInput>();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].button, MouseButton::Right);
    EXPECT_TRUE(buttons[0].pressed);
    const auto& cursor = app.world().resource<Window>()->cursor_position;
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(*cursor, (std::pair{300.0f, 200.0f}));
    const auto wheel = drain<MouseWheel>();
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_EQ(wheel[0].unit, MouseScrollUnit::Line);
    EXPECT_FLOAT_EQ(wheel[0].y, 1.5f);
    EXPECT_FLOAT_EQ(wheel[1].y, -1.5f) << "flipped wheels are turned back";

    // Once the pointer is outside, the position is empty instead of staying at the last point,
    // 300, 200.
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_LEAVE;
    feed(e);
    EXPECT_FALSE(app.world().resource<Window>()->cursor_position.has_value());
}

TEST_F(InputTest, LosingFocusReleasesEverything) {
    feed(key(SDL_KEYDOWN, SDLK_w));
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    // The press sends a message too. Draining it right after leaves only the release for the check
    // at the end.
    feed(e);
    (void)drain<MouseButtonInput>();
    // No key-up or button-up event is fed. The focus change alone has to let go of W and the left
    // button, or both would stay held.
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    feed(e);
    const auto& keys = *app.world().resource<ButtonInput<KeyCode>>();
    EXPECT_FALSE(keys.pressed(KeyCode::W));
    EXPECT_TRUE(keys.just_released(KeyCode::W));
    EXPECT_FALSE(app.world().resource<ButtonInput<MouseButton>>()->pressed(MouseButton::Left));
    // Readers of the button messages (the UI's presses) see the release too.
    const auto buttons = drain<MouseButtonInput>();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].button, MouseButton::Left);
    EXPECT_FALSE(buttons[0].pressed);
    EXPECT_FALSE(buttons[0].position.has_value()) << "a made-up release happened nowhere";
}

// Each button change carries the place SDL reported it at, not where the cursor went afterwards.
TEST_F(InputTest, MouseButtonMessagesCarryTheirOwnPlace) {
    struct Event {
        Uint32 type;
        Uint8 button;
        Sint32 x, y;
    };
    const Event events[] = {
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 40, 70},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 45, 71},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 610, 333},
    };
    for (const Event& ev : events) {
        SDL_Event e{};
        e.type = ev.type;
        e.button.button = ev.button;
        e.button.x = ev.x;
        e.button.y = ev.y;
        feed(e);
        // Clears the union so that nothing of the button event is left in the motion event.
        e = SDL_Event{};
        e.type = SDL_MOUSEMOTION; // the pointer moves on before the frame reads the click
        e.motion.x = 5;
        e.motion.y = 6;
        feed(e);
    }
    // By now the cursor is at 5, 6. A position looked up at reading time would give that for all
    // three messages instead of 40, 70 and the others.
    const auto buttons = drain<MouseButtonInput>();
    ASSERT_EQ(buttons.size(), std::size(events));
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(buttons[i].position.has_value());
        EXPECT_EQ(*buttons[i].position, (std::pair{float(events[i].x), float(events[i].y)}));
    }
}

// SDL counts quick clicks in a row, and a release carries the same count as its press. The count
// must reach the reader unchanged, so that 2 can mean a double click and 3 a triple.
TEST_F(InputTest, MouseButtonMessagesCarryTheClickCount) {
    const std::pair<Uint32, Uint8> events[] = {
        {SDL_MOUSEBUTTONDOWN, 1}, {SDL_MOUSEBUTTONUP, 1},   {SDL_MOUSEBUTTONDOWN, 2},
        {SDL_MOUSEBUTTONUP, 2},   {SDL_MOUSEBUTTONDOWN, 3},
    };
    for (const auto& [type, clicks] : events) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = clicks;
        feed(e);
    }
    const auto buttons = drain<MouseButtonInput>();
    ASSERT_EQ(buttons.size(), std::size(events));
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i].pressed, events[i].first == SDL_MOUSEBUTTONDOWN);
        EXPECT_EQ(buttons[i].clicks, events[i].second);
    }
}

// What a typing reader sees of a frame's keyboard and text messages, in its order.
std::vector<std::string> typing_order(const std::vector<KeyboardInput>& keys,
                                      const std::vector<TextInput>& texts) {
    std::vector<std::string> seen;
    for (const TypingEvent& event : in_arrival_order(keys, texts)) {
        // An event holds either a key or a text; a null key means the text is the one to read.
        if (event.key != nullptr) {
            // SDL names letter keys in upper case, so SDLK_q shows up as "down Q" while its text
            // stays "q".
            seen.push_back((event.key->pressed ? "down " : "up ") +
                           std::string(SDL_GetKeyName(static_cast<SDL_Keycode>(event.key->key))));
        } else {
            seen.push_back("text " + event.text->text);
        }
    }
    return seen;
}

// The text and its terminator must fit SDL's fixed-size array, as strcpy does not check the
// length.
SDL_Event text_event(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, text);
    return e;
}

TEST_F(InputTest, KeysAndTextAreReadInTheOrderTheyArrived) {
    // What the system sends for "q", Backspace, "w" typed quickly.
    feed(key(SDL_KEYDOWN, SDLK_q));
    feed(text_event("q"));
    feed(key(SDL_KEYUP, SDLK_q));
    feed(key(SDL_KEYDOWN, SDLK_BACKSPACE));
    feed(key(SDL_KEYUP, SDLK_BACKSPACE));
    feed(key(SDL_KEYDOWN, SDLK_w));
    feed(text_event("w"));
    // Keys and texts come out as two separate lists, so how they were mixed survives only in their
    // arrival numbers.
    const auto keys = drain<KeyboardInput>();
    const auto texts = drain<TextInput>();
    // Order matters to an edit field: handling all keys before all text would apply Backspace to
    // nothing and leave "qw" where the user typed "w".
    EXPECT_EQ(typing_order(keys, texts),
              (std::vector<std::string>{"down Q", "text q", "up Q", "down Backspace", "up Backspace",
                                        "down W", "text w"}));
    // Arrival numbers keep counting across frames.
    app.update();
    // Text comes before its key this time, so a rule that puts keys first cannot pass.
    feed(text_event("e"));
    feed(key(SDL_KEYDOWN, SDLK_e));
    const auto later_text = drain<TextInput>();
    const auto later_key = drain<KeyboardInput>();
    ASSERT_EQ(later_text.size(), 1u);
    ASSERT_EQ(later_key.size(), 1u);
    // Being greater than the last number of the earlier frame shows that the count does not
    // restart with a new frame.
    EXPECT_GT(later_text[0].arrival, texts.back().arrival);
    EXPECT_GT(later_key[0].arrival, later_text[0].arrival);
}

TEST(TypingOrder, MessagesWithoutArrivalNumbersKeepKeysBeforeText) {
    // The last field is the arrival number, 0 throughout. On such a tie keys go before text, and
    // each list keeps its own order.
    const std::vector<KeyboardInput> keys{{KeyCode::A, true, false, 0}, {KeyCode::B, true, false, 0}};
    const std::vector<TextInput> texts{{"x", 0}, {"y", 0}};
    EXPECT_EQ(typing_order(keys, texts), (std::vector<std::string>{"down A", "down B", "text x", "text y"}));
}

TEST_F(InputTest, CloseRequestEndsTheApp) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    feed(e);
    // The request is checked after one more frame, and closing the window counts as a normal end
    // with code 0.
    app.update();
    ASSERT_TRUE(app.exit_requested().has_value());
    EXPECT_EQ(app.exit_requested()->code, 0);
}

// The system clipboard refuses text while SDL's video subsystem is down (no window in this
// process); the refusal carries the system's reason instead of a bare "no".
TEST(Headless, RefusedSystemClipboardSaysWhy) {
    // With the video subsystem up, the clipboard could accept the text and there would be no
    // refusal to examine.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "needs SDL's video subsystem down";
    Clipboard clip{true};
    const base::Status result = clip.set_text("Grip { }");
    ASSERT_FALSE(result.ok());
    EXPECT_FALSE(result.error().empty());
}

TEST(Headless, ClipboardIsPrivateAndRunStopsOnExit) {
    App app;
    app.add_plugins(headless());
    auto& clip = *app.world().resource_mut<Clipboard>();
    EXPECT_FALSE(clip.is_system());
    // It starts out empty, whatever the desktop's clipboard may hold.
    EXPECT_FALSE(clip.get_text().has_value());
    EXPECT_TRUE(clip.set_text("grip 0.1 0.2").ok());
    EXPECT_EQ(clip.get_text(), "grip 0.1 0.2");

    // The system runs once a frame and asks to stop at frame 5. Without that request run() would
    // have no reason to return, and the 3 shows that the exit code is passed through.
    app.add_systems(Update, system("quit_at_5", [](Res<Time> t, MessageWriter<AppExit> exit) {
                        if (t->frame_count == 5) {
                            exit.write(AppExit::error(3));
                        }
                    }));
    EXPECT_EQ(app.run().code, 3);
    EXPECT_FALSE(app.world().has_resource<PrimaryWindow>());
}

} // namespace
} // namespace velmora
