/*
 * Connects SDL to the app: events become messages and resource state, and window settings flow
 * back to the native window. The plugin registers the resources and systems and, unless headless,
 * a runner that opens the window before looping over frames. Each frame starts by clearing the old
 * input edges, draining SDL's queue and refreshing the window's measurements; title and mode
 * changes are applied at its end. Messages record each event, while ButtonInput holds the
 * resulting state, so both are updated side by side.
 */
#include <velmora/app/log.hpp>
#include <velmora/platform/platform_plugin.hpp>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace velmora {

namespace {

std::shared_ptr<spdlog::logger> platform_log() {
    return log::logger("engine::platform");
}

MouseButton to_mouse_button(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return MouseButton::Left;
    case SDL_BUTTON_MIDDLE:
        return MouseButton::Middle;
    case SDL_BUTTON_RIGHT:
        return MouseButton::Right;
    case SDL_BUTTON_X1:
        return MouseButton::Back;
    case SDL_BUTTON_X2:
        return MouseButton::Forward;
    // Further buttons share one value, and so one entry in ButtonInput: releasing one of them
    // releases Other.
    default:
        return MouseButton::Other;
    }
}

template <class T>
void write(World& world, T msg) {
    // A message type that was not registered is dropped silently.
    if (auto* box = world.resource_box<Messages<T>>()) {
        box->value.write(std::move(msg));
    }
}

// The next shared arrival number of keyboard and text messages (0 when the counter is missing).
std::uint64_t next_arrival(World& world) {
    auto* arrival = world.resource_mut<InputArrival>();
    return arrival != nullptr ? arrival->next++ : 0;
}

// Copies the native window's drawable size and scale into the Window resource. The change tick is
// stamped by hand, and only when a value differs, so that systems watching for changes are not
// woken every frame.
void refresh_window_info(World& world) {
    auto* primary = world.resource<PrimaryWindow>();
    auto* window = world.resource_box<Window>();
    if (primary == nullptr || window == nullptr) {
        return;
    }
    const auto [dw, dh] = primary->native().drawable_size();
    const double scale = primary->native().scale_factor();
    Window& w = window->value;
    if (w.drawable_width != dw || w.drawable_height != dh || w.scale_factor != scale) {
        w.drawable_width = dw;
        w.drawable_height = dh;
        w.scale_factor = scale;
        window->changed = world.change_tick();
    }
}

// The primary window is optional because it does not exist when headless; the settings then have
// no effect.
void apply_window_settings(Opt<ResMut<PrimaryWindow>> primary, Res<Window> window) {
    if (!primary) {
        return;
    }
    if (auto failure = (*primary)->apply(*window)) {
        // A refused setting is logged and the app keeps running.
        platform_log()->warn("{}", *failure);
    }
}

void exit_on_close(MessageReader<WindowCloseRequested> closes, MessageWriter<AppExit> exit) {
    // Several close requests in one frame still write a single exit.
    if (!closes.read().empty()) {
        exit.write(AppExit::success());
    }
}

void report_failure(const std::string& what) {
    platform_log()->error("{}", what);
    std::fprintf(stderr, "velmora: %s\n", what.c_str());
    std::fflush(stderr);
}

} // namespace

// Works with whichever resources exist: a missing one skips its state update, but the message is
// still attempted.
void handle_sdl_event(World& world, const SDL_Event& event) {
    auto* keys = world.resource_mut<ButtonInput<KeyCode>>();
    auto* mouse = world.resource_mut<ButtonInput<MouseButton>>();
    auto* window = world.resource_box<Window>();
    switch (event.type) {
    case SDL_QUIT:
        write(world, WindowCloseRequested{});
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            write(world, WindowCloseRequested{});
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            write(world, WindowExposed{});
        } else if (event.window.event == SDL_WINDOWEVENT_LEAVE && window != nullptr) {
            // The next motion event over the window sets it again.
            window->value.cursor_position.reset();
            window->changed = world.change_tick();
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && window != nullptr) {
            window->value.focused = true;
            window->changed = world.change_tick();
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && window != nullptr) {
            window->value.focused = false;
            window->changed = world.change_tick();
            // Keys released while unfocused never reach us: let go of everything. Held mouse
            // buttons are released by message as well, so that readers of the messages end their
            // presses too.
            if (keys != nullptr) {
                keys->release_all();
            }
            if (mouse != nullptr) {
                // Must run before release_all, which empties the set this loop walks.
                for (const MouseButton b : mouse->all_pressed()) {
                    write(world, MouseButtonInput{b, false, 1, std::nullopt});
                }
                mouse->release_all();
            }
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const auto key = static_cast<KeyCode>(event.key.keysym.sym);
        const bool pressed = event.type == SDL_KEYDOWN;
        // Repeats go out as messages, but press() ignores a key already held. Holding A for three
        // key-down events gives three messages and one just_pressed edge.
        write(world, KeyboardInput{key, pressed, event.key.repeat != 0, next_arrival(world)});
        if (keys != nullptr) {
            pressed ? keys->press(key) : keys->release(key);
        }
        break;
    }
    case SDL_TEXTINPUT: {
        // SDL gives a zero-terminated buffer; bound the read by its size all the same.
        const char* text = event.text.text;
        std::size_t len = 0;
        while (len < sizeof(event.text.text) && text[len] != '\0') {
            ++len;
        }
        // Empty text sends nothing and uses up no arrival number.
        if (len > 0) {
            write(world, TextInput{std::string(text, len), next_arrival(world)});
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const MouseButton b = to_mouse_button(event.button.button);
        const bool pressed = event.type == SDL_MOUSEBUTTONDOWN;
        // SDL reports the place in the window's logical pixels, like the motion.
        const std::pair<float, float> at{static_cast<float>(event.button.x),
                                         static_cast<float>(event.button.y)};
        write(world, MouseButtonInput{b, pressed, event.button.clicks, at});
        if (mouse != nullptr) {
            pressed ? mouse->press(b) : mouse->release(b);
        }
        break;
    }
    case SDL_MOUSEMOTION: {
        // SDL reports mouse coordinates in the window's logical pixels.
        const auto x = static_cast<float>(event.motion.x);
        const auto y = static_cast<float>(event.motion.y);
        write(world, CursorMoved{x, y});
        if (window != nullptr) {
            window->value.cursor_position = std::pair{x, y};
            window->changed = world.change_tick();
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        // SDL 2 reports wheel motion in scroll steps (lines); high-resolution wheels and touchpads
        // give fractions of a step.
        float x = event.wheel.preciseX;
        float y = event.wheel.preciseY;
        // A flipped device reports reversed signs, so they are turned back to keep y positive away
        // from the user: -1.5 becomes 1.5.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            x = -x;
            y = -y;
        }
        write(world, MouseWheel{MouseScrollUnit::Line, x, y});
        break;
    }
    default:
        break;
    }
}

void collect_sdl_events(World& world) {
    // Cleared before polling, so that this frame's edges last until the next collection.
    if (auto* keys = world.resource_mut<ButtonInput<KeyCode>>()) {
        keys->clear_edges();
    }
    if (auto* mouse = world.resource_mut<ButtonInput<MouseButton>>()) {
        mouse->clear_edges();
    }
    // Without a window there is no queue to drain, but the edges above must still expire.
    if (!world.has_resource<PrimaryWindow>()) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handle_sdl_event(world, event);
    }
    // Runs after the drain so that a resize handled there shows up in the same frame.
    refresh_window_info(world);
}

// Does nothing when the window is already open. The video subsystem has to be up before the window
// is created; if creating the window fails, returning destroys `video` and so shuts the subsystem
// down again.
std::optional<std::string> open_primary_window(App& app) {
    World& world = app.world();
    if (world.has_resource<PrimaryWindow>()) {
        return std::nullopt;
    }
    const Window settings = world.resource<Window>() ? *world.resource<Window>() : Window{};
    auto video = SdlVideo::init();
    if (!video) {
        return video.error();
    }
    auto native = NativeWindow::open(settings);
    if (!native) {
        return native.error();
    }
    // Takes ownership of both objects, which it later destroys in the reverse order.
    world.insert_resource(PrimaryWindow(std::move(video.value()), std::move(native.value()), settings));
    // Replaces the private clipboard that build() installed.
    world.insert_resource(Clipboard(true));
    // Fills in drawable size and scale now, so the first frame does not see the defaults.
    refresh_window_info(world);
    const Window& w = *world.resource<Window>();
    const auto [logical_width, logical_height] = world.resource<PrimaryWindow>()->native().logical_size();
    platform_log()->info("window open: {}x{} logical (asked {}x{}), {}x{} drawable, scale {}", logical_width,
                         logical_height, settings.width, settings.height, w.drawable_width, w.drawable_height,
                         w.scale_factor);
    return std::nullopt;
}

void PlatformPlugin::build(App& app) const {
    app.insert_resource(window)
        .init_resource<ButtonInput<KeyCode>>()
        .init_resource<ButtonInput<MouseButton>>()
        .init_resource<InputArrival>()
        .insert_resource(Clipboard(false))
        .add_message<KeyboardInput>()
        .add_message<TextInput>()
        .add_message<MouseButtonInput>()
        .add_message<MouseWheel>()
        .add_message<CursorMoved>()
        .add_message<WindowCloseRequested>()
        .add_message<WindowExposed>()
        .add_systems(First, VELMORA_SYSTEM(collect_sdl_events))
        .add_systems(Last, VELMORA_SYSTEM(apply_window_settings));
    if (close_exits) {
        app.add_systems(Update, VELMORA_SYSTEM(exit_on_close));
    }
    // Headless sets no runner, so nothing here opens a window.
    if (headless) {
        return;
    }
    // Copied into a local so that the runner, called after build() has returned, does not depend
    // on this plugin object.
    const bool exit_process = exit_process_on_failure;
    app.set_runner([exit_process](App& a) -> AppExit {
        if (auto failure = open_primary_window(a)) {
            report_failure(*failure);
            if (exit_process) {
                // Flushed by hand so that the logged failure is written out before the process
                // ends.
                spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->flush(); });
                std::exit(EXIT_FAILURE);
            }
            return AppExit::error(1);
        }
        // Tested before each update: an exit requested before the first frame runs no frames, and
        // one made during a frame lets that frame finish.
        while (!a.exit_requested()) {
            a.update();
        }
        const AppExit result = *a.exit_requested();
        // Close the window now rather than whenever the app is destroyed.
        a.world().remove_resource<PrimaryWindow>();
        return result;
    });
}

} // namespace velmora
