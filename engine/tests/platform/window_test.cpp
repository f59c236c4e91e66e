// Tests that open a real window; they need an X display (scripts/test.sh starts Xvfb).
#include "example_app.hpp"

#include <velmora/platform/platform_plugin.hpp>

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {
namespace {

bool have_display() {
    const char* d = std::getenv("DISPLAY");
    return d != nullptr && *d != '\0';
}

PlatformPlugin windowed(const Window& settings) {
    PlatformPlugin p;
    p.window = settings;
    return p;
}

PlatformPlugin returning_failure() {
    PlatformPlugin p;
    p.exit_process_on_failure = false;
    return p;
}

struct TypedText {
    std::string text;
    int key_downs = 0;
};

void collect_typing(MessageReader<TextInput> texts, MessageReader<KeyboardInput> keys,
                    ResMut<TypedText> out) {
    for (const TextInput& t : texts.read()) {
        out->text += t.text;
    }
    for (const KeyboardInput& k : keys.read()) {
        out->key_downs += k.pressed ? 1 : 0;
    }
}

// Types into the window through the X server, as a user would. X sends keys to the focused
// window, and other programs on the same display may move the focus, so a run that lost keys
// is tried again (up to three times) with the focus set anew.
std::string type_and_collect(App& app, const std::string& text) {
    const std::uint64_t x11 = app.world().resource<PrimaryWindow>()->native().x11_window();
    std::string seen;
    for (int attempt = 0; attempt < 3 && seen != text; ++attempt) {
        app.update();
        app.world().resource_mut<TypedText>()->text.clear();
        const std::string cmd =
            "xdotool windowfocus --sync " + std::to_string(x11) + " type --delay 10 '" + text + "'";
        if (std::system(cmd.c_str()) != 0) {
            ADD_FAILURE() << cmd;
            return seen;
        }
        for (int frame = 0; frame < 200 && app.world().resource<TypedText>()->text.size() < text.size();
             ++frame) {
            app.update();
            SDL_Delay(5);
        }
        seen = app.world().resource<TypedText>()->text;
    }
    return seen;
}

// The usable area of the display the window opens on, as the window manager reports it.
WindowExtent usable_area() {
    SDL_Rect area{};
    EXPECT_EQ(SDL_GetDisplayUsableBounds(0, &area), 0) << SDL_GetError();
    return {static_cast<std::uint32_t>(area.w), static_cast<std::uint32_t>(area.h)};
}

// How long a test waits for the X server named by DISPLAY to accept a connection.
constexpr Uint32 kDisplayWaitMs = 10000;

// The window tests run on the X server named by DISPLAY through SDL's X11 driver and nothing else:
// left to choose, SDL falls back to its off-screen driver when it cannot reach the server, and
// the tests then fail for reasons that have nothing to do with the window code.
//
// Xvfb, as tests usually start it, resets itself whenever its last client disconnects and refuses
// connections while it does; other tests on the same display come and go at any time. Each test
// therefore holds SDL's video subsystem (and with it one connection) from set-up to tear-down, so
// that the server cannot reset under it, and waits out a reset that is already under way.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!have_display()) {
            GTEST_SKIP() << "no X display: DISPLAY is unset (scripts/test.sh starts Xvfb)";
        }
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        if (const std::optional<std::string> error = connect_to_x_server()) {
            GTEST_SKIP() << "no X display at DISPLAY=" << std::getenv("DISPLAY") << ": " << *error;
        }
        holding_video_ = true;
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    }
    void TearDown() override {
        if (holding_video_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

  private:
    // Initialises SDL's video subsystem on the X server; none on success, else SDL's last error.
    static std::optional<std::string> connect_to_x_server() {
        const Uint32 start = SDL_GetTicks();
        while (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (SDL_GetTicks() - start >= kDisplayWaitMs) {
                return std::string(SDL_GetError());
            }
            SDL_Delay(100);
        }
        return std::nullopt;
    }

    bool holding_video_ = false;
};

TEST_F(WindowTest, OpensAVulkanWindowAndReadsTypedTextBack) {
    App app;
    Window settings;
    settings.title = "window test";
    app.add_plugins(windowed(settings));
    app.init_resource<TypedText>().add_systems(Update, VELMORA_SYSTEM(collect_typing));
    const auto failure = open_primary_window(app);
    ASSERT_FALSE(failure.has_value()) << *failure;
    app.update();

    const NativeWindow& native = app.world().resource<PrimaryWindow>()->native();
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    EXPECT_NE(SDL_GetWindowFlags(native.sdl()) & SDL_WINDOW_VULKAN, 0u);
    const Window& window = *app.world().resource<Window>();
    // 1920 x 1080, or the display's usable area when that is smaller.
    const WindowExtent opened = fit_window_size({1920, 1080}, {}, usable_area());
    EXPECT_EQ(native.logical_size(), (std::pair<std::uint32_t, std::uint32_t>{opened.width, opened.height}));
    EXPECT_EQ(window.drawable_width, opened.width);
    EXPECT_EQ(window.drawable_height, opened.height);
    EXPECT_DOUBLE_EQ(window.scale_factor, 1.0);
    EXPECT_NE(native.x11_window(), 0u);

    EXPECT_EQ(type_and_collect(app, "hello world"), "hello world");
    EXPECT_GE(app.world().resource<TypedText>()->key_downs, 11);
}

TEST_F(WindowTest, OversizedRequestOpensClampedToTheUsableAreaWithTheMinimumApplied) {
    App app;
    Window settings;
    settings.width = 20000;
    settings.height = 15000;
    settings.min_width = 640;
    settings.min_height = 360;
    app.add_plugins(windowed(settings));
    const auto failure = open_primary_window(app);
    ASSERT_FALSE(failure.has_value()) << *failure;
    app.update();
    SDL_Window* sdl = app.world().resource<PrimaryWindow>()->native().sdl();

    const WindowExtent usable = usable_area();
    ASSERT_GT(usable.width, 640u) << "the test display is too small";
    const auto [width, height] = app.world().resource<PrimaryWindow>()->native().logical_size();
    EXPECT_EQ(width, usable.width);
    EXPECT_EQ(height, usable.height);

    int min_w = 0;
    int min_h = 0;
    SDL_GetWindowMinimumSize(sdl, &min_w, &min_h);
    EXPECT_EQ(min_w, 640);
    EXPECT_EQ(min_h, 360);
    // A smaller size asked for later is refused.
    SDL_SetWindowSize(sdl, 300, 200);
    app.update();
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_GE(w, 640);
    EXPECT_GE(h, 360);
}

TEST_F(WindowTest, NoMinimumLeavesSdlsDefault) {
    App app;
    Window settings;
    settings.width = 320;
    settings.height = 240;
    app.add_plugins(windowed(settings));
    const auto failure = open_primary_window(app);
    ASSERT_FALSE(failure.has_value()) << *failure;
    SDL_Window* sdl = app.world().resource<PrimaryWindow>()->native().sdl();
    int min_w = -1;
    int min_h = -1;
    SDL_GetWindowMinimumSize(sdl, &min_w, &min_h);
    EXPECT_EQ(min_w, 0);
    EXPECT_EQ(min_h, 0);
    EXPECT_EQ(app.world().resource<PrimaryWindow>()->native().logical_size(),
              (std::pair<std::uint32_t, std::uint32_t>{320, 240}));
}

TEST_F(WindowTest, GivesTheRendererAVulkanSurface) {
    App app;
    app.add_plugins(PlatformPlugin{});
    const auto failure = open_primary_window(app);
    ASSERT_FALSE(failure.has_value()) << *failure;
    const NativeWindow& native = app.world().resource<PrimaryWindow>()->native();

    auto extensions = native.vulkan_instance_extensions();
    ASSERT_TRUE(extensions.ok()) << extensions.error();
    const auto& names = extensions.value();
    EXPECT_NE(std::find(names.begin(), names.end(), "VK_KHR_surface"), names.end());

    std::vector<const char*> raw;
    for (const auto& n : names) {
        raw.push_back(n.c_str());
    }
    VkApplicationInfo app_info{};
    app_info.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    app_info.apiVersion = VK_API_VERSION_1_3;
    VkInstanceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    info.pApplicationInfo = &app_info;
    info.enabledExtensionCount = static_cast<std::uint32_t>(raw.size());
    info.ppEnabledExtensionNames = raw.data();
    VkInstance instance = VK_NULL_HANDLE;
    ASSERT_EQ(vkCreateInstance(&info, nullptr, &instance), VK_SUCCESS);
    auto surface = native.create_vulkan_surface(instance);
    EXPECT_TRUE(surface.ok()) << surface.error();
    if (surface.ok()) {
        EXPECT_NE(surface.value(), VK_NULL_HANDLE);
        vkDestroySurfaceKHR(instance, surface.value(), nullptr);
    }
    vkDestroyInstance(instance, nullptr);
}

TEST_F(WindowTest, TitleModeAndClipboardChangeWhileRunning) {
    App app;
    app.add_plugins(PlatformPlugin{});
    const auto failure = open_primary_window(app);
    ASSERT_FALSE(failure.has_value()) << *failure;
    app.update();
    SDL_Window* sdl = app.world().resource<PrimaryWindow>()->native().sdl();

    Window& window = *app.world().resource_mut<Window>();
    window.title = "renamed";
    window.mode = WindowMode::BorderlessFullscreen;
    window.vsync = false;
    app.update();
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "renamed");
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, SDL_WINDOW_FULLSCREEN_DESKTOP);
    EXPECT_FALSE(app.world().resource<Window>()->vsync) << "kept for the renderer to read";

    app.world().resource_mut<Window>()->mode = WindowMode::Windowed;
    app.update();
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);

    auto& clip = *app.world().resource_mut<Clipboard>();
    EXPECT_TRUE(clip.is_system());
    ASSERT_TRUE(clip.set_text("copied text").ok());
    EXPECT_EQ(clip.get_text(), "copied text");
}

// The example app in a window, fed through SDL's own event queue: "s" starts, any other letter
// scores, "s" again (after three points) quits.
void keys_to_presses(MessageReader<TextInput> texts, MessageWriter<example::Press> out) {
    for (const TextInput& t : texts.read()) {
        for (char c : t.text) {
            out.write(example::Press{c == 's' ? "start" : std::string(1, c)});
        }
    }
}

// Pushes one typed character per frame into SDL's queue, as the X11 backend would.
void push_typed_keys(Local<std::size_t> next, Res<PrimaryWindow> window) {
    static constexpr std::string_view script = "sabcs";
    if (*next >= script.size()) {
        return;
    }
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window->native().id();
    e.text.text[0] = script[(*next)++];
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void give_up_after_20s(Res<Time> time, MessageWriter<AppExit> exit) {
    if (time->elapsed_seconds > 20.0) {
        exit.write(AppExit::error(2));
    }
}

TEST_F(WindowTest, ExampleAppRunsInAWindow) {
    App app;
    app.add_plugins(PlatformPlugin{}, example::ExamplePlugin{.scripted = false});
    app.add_systems(First, VELMORA_SYSTEM(push_typed_keys), before("collect_sdl_events"));
    app.add_systems(First, VELMORA_SYSTEM(keys_to_presses), after("collect_sdl_events"));
    app.add_systems(Update, VELMORA_SYSTEM(give_up_after_20s));
    const AppExit exit = app.run();
    EXPECT_EQ(exit.code, 0);
    const auto& log = app.world().resource<example::ExampleLog>()->lines;
    EXPECT_EQ(
        log, (std::vector<std::string>{"enter Menu", "pressed start", "exit Menu", "enter Playing", "score 1",
                                       "score 2", "score 3", "exit Playing", "enter Menu", "quit"}));
    EXPECT_FALSE(app.world().has_resource<PrimaryWindow>()) << "closed when the run loop ends";
}

// These two need no display: they point SDL at one that does not exist.
TEST(WindowFailure, MissingDisplayIsReportedAndExitsNonZero) {
    EXPECT_EXIT(
        {
            setenv("DISPLAY", ":4242", 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            App app;
            app.add_plugins(PlatformPlugin{});
            (void)app.run();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "cannot open the display");
}

TEST(WindowFailure, MissingDisplayCanBeReturnedInstead) {
    const char* before = std::getenv("DISPLAY");
    const std::optional<std::string> display = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", ":4242", 1);
    App app;
    app.add_plugins(returning_failure());
    const AppExit result = app.run();
    if (display) {
        setenv("DISPLAY", display->c_str(), 1);
    } else {
        unsetenv("DISPLAY");
    }
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(result.code, 1);
    EXPECT_FALSE(app.world().has_resource<PrimaryWindow>());
}

} // namespace
} // namespace velmora
