#include <velmora/platform/platform_plugin.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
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
    void feed(const SDL_Event& e) { handle_sdl_event(app.world(), e); }
    template <class T>
    std::vector<T> drain() {
        std::vector<T> out;
        MessageReader<T> reader(*app.world().resource<Messages<T>>(), cursors[typeid(T).name()]);
        for (const T& m : reader.read()) {
            out.push_back(m);
        }
        return out;
    }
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
    feed(key(SDL_KEYUP, SDLK_a));
    EXPECT_TRUE(keys.just_released(KeyCode::A));
    EXPECT_FALSE(keys.pressed(KeyCode::A));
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
    for (const auto& [sdl, ours] : table) {
        EXPECT_EQ(static_cast<SDL_Keycode>(ours), sdl) << SDL_GetKeyName(sdl);
    }
}

TEST_F(InputTest, TypedTextKeepsSpacesAndNeverReadsPastTheBuffer) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "a b");
    feed(e);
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
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 300;
    e.motion.y = 200;
    feed(e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = 1.5f;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    feed(e);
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

    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_LEAVE;
    feed(e);
    EXPECT_FALSE(app.world().resource<Window>()->cursor_position.has_value());
}

TEST_F(InputTest, LosingFocusReleasesEverything) {
    feed(key(SDL_KEYDOWN, SDLK_w));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    feed(e);
    const auto& keys = *app.world().resource<ButtonInput<KeyCode>>();
    EXPECT_FALSE(keys.pressed(KeyCode::W));
    EXPECT_TRUE(keys.just_released(KeyCode::W));
}

TEST_F(InputTest, CloseRequestEndsTheApp) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    feed(e);
    app.update();
    ASSERT_TRUE(app.exit_requested().has_value());
    EXPECT_EQ(app.exit_requested()->code, 0);
}

TEST(Headless, ClipboardIsPrivateAndRunStopsOnExit) {
    App app;
    app.add_plugins(headless());
    auto& clip = *app.world().resource_mut<Clipboard>();
    EXPECT_FALSE(clip.is_system());
    EXPECT_FALSE(clip.get_text().has_value());
    EXPECT_TRUE(clip.set_text("grip 0.1 0.2"));
    EXPECT_EQ(clip.get_text(), "grip 0.1 0.2");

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
