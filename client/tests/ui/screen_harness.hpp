#pragma once
// Drives the menu screens headlessly: one app with the screens plugin and the shared resources, a
// connected socket pair standing in for the server, and helpers that press buttons, click and type.
#include "net/net.hpp"
#include "options/options.hpp"
#include "proto/client_reader.hpp"
#include "state/state.hpp"
#include "support/pointer_edges.hpp"
#include "temp_dir.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/pause.hpp"
#include "ui/screens/screens_plugin.hpp"
#include "ui/widgets/kit.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/input.hpp>
#include <velmora/platform/window.hpp>
#include <velmora/ui/ui_plugin.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora::client::testing {

// Runs each test in a fresh current folder, so the options file the screens save stays private.
class TempFolder {
    test::TempDir dir_{"screens"};
    test::ScopedCwd cwd_{dir_.path()};
};

class ScreenHarness {
  public:
    explicit ScreenHarness(AppState initial, Options options = {}) {
        app_.set_strict(true);
        app_.init_state(initial)
            .init_resource<NetClient>()
            .init_resource<Session>()
            .init_resource<SettingsReturn>()
            .init_resource<TextFocus>()
            .init_resource<HudFlags>()
            .init_resource<ButtonInput<KeyCode>>()
            .init_resource<ButtonInput<MouseButton>>()
            .init_resource<Window>()
            .init_resource<ui::PointerInput>()
            .add_message<KeyboardInput>()
            .add_message<TextInput>()
            .add_message<MouseButtonInput>()
            .add_message<MouseWheel>()
            .insert_resource(std::move(options))
            .add_plugins(ScreensPlugin{});
        // The character screen's password panel belongs to the HUD, which this harness leaves out.
        add_pw_change_on_characters(app_);
    }
    ~ScreenHarness() {
        if (peer_ >= 0) {
            ::close(peer_);
        }
    }

    App& app() { return app_; }
    World& world() { return app_.world(); }
    Session& session() { return *world().resource_mut<Session>(); }
    NetClient& net() { return *world().resource_mut<NetClient>(); }
    Options& options() { return *world().resource_mut<Options>(); }
    HudFlags& hud() { return *world().resource_mut<HudFlags>(); }
    TextFocus& focus() { return *world().resource_mut<TextFocus>(); }
    [[nodiscard]] AppState state() { return world().resource<State<AppState>>()->get(); }

    // Hands the network client one end of a connected socket pair; the test reads the other.
    void connect() {
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
        net().socket = UniqueFd(fds[0]);
        net().connected = true;
        peer_ = fds[1];
    }

    // Every client message that reached the peer since the last call.
    std::vector<proto::ClientMessage> sent() {
        std::uint8_t chunk[4096];
        while (peer_ >= 0) {
            const ssize_t n = ::read(peer_, chunk, sizeof chunk);
            if (n <= 0) {
                break;
            }
            inbound_.insert(inbound_.end(), chunk, chunk + n);
        }
        auto messages = proto::split_client_frames(inbound_);
        EXPECT_TRUE(messages.has_value());
        return messages ? std::move(*messages) : std::vector<proto::ClientMessage>{};
    }

    // One frame; the input edges of this frame are cleared afterwards, as the window shell does,
    // and so is a button change that `pointer_edge` handed in (the UI toolkit, when a test adds it,
    // applies and forgets its own).
    void frame() {
        app_.update();
        world().resource_mut<ButtonInput<KeyCode>>()->clear_edges();
        world().resource_mut<ButtonInput<MouseButton>>()->clear_edges();
        edges_.after_frame(*world().resource_mut<ui::PointerInput>());
    }
    // Hands the systems that act on clicks a button change for the next frame, as the UI toolkit
    // would: made at `at`, over the UI nodes `under` (front-most first).
    void pointer_edge(MouseButton button, bool pressed, std::optional<std::pair<float, float>> at,
                      std::vector<Entity> under = {}) {
        edges_.hand_in(*world().resource_mut<ui::PointerInput>(), button, pressed, at, std::move(under));
    }

    template <class Marker>
    [[nodiscard]] std::vector<Entity> all_with() {
        std::vector<Entity> found;
        if (auto* storage = world().find_storage<Marker>()) {
            for (Entity e : storage->entities()) {
                found.push_back(e);
            }
        }
        return found;
    }
    template <class Marker>
    [[nodiscard]] Entity one_with() {
        const auto found = all_with<Marker>();
        EXPECT_EQ(found.size(), 1u) << "entities with the marker";
        return found.empty() ? Entity{} : found.front();
    }

    [[nodiscard]] std::optional<Entity> button(MenuAction action) {
        for (Entity e : all_with<MenuAction>()) {
            if (*world().get<MenuAction>(e) == action) {
                return e;
            }
        }
        return std::nullopt;
    }

    // Sets a node's interaction state the way the UI does at the start of a frame: with a change tick
    // of its own, so that even the frame's last system sees it as changed since its previous run.
    void set_interaction(Entity e, Interaction interaction) {
        (void)world().increment_change_tick();
        Interaction* current = world().get_mut<Interaction>(e);
        ASSERT_NE(current, nullptr);
        *current = interaction;
    }

    // A left click on `e`: pressed for one frame, then released over it (when it is still there,
    // a click may rebuild or leave the screen) for another.
    void click(Entity e) {
        set_interaction(e, Interaction::Pressed);
        world().resource_mut<ButtonInput<MouseButton>>()->press(MouseButton::Left);
        pointer_edge(MouseButton::Left, true, world().resource<Window>()->cursor_position, {e});
        frame();
        if (Interaction* current = world().get_mut<Interaction>(e)) {
            *current = Interaction::Hovered;
        }
        world().resource_mut<ButtonInput<MouseButton>>()->release(MouseButton::Left);
        pointer_edge(MouseButton::Left, false, world().resource<Window>()->cursor_position, {e});
        frame();
    }
    void click(MenuAction action) {
        const auto e = button(action);
        ASSERT_TRUE(e.has_value()) << "no button " << static_cast<int>(action);
        click(*e);
    }
    // Adds the UI toolkit's layout and pointer interaction (no renderer), so that clicks can take
    // the real path: cursor position and mouse button through the interaction system.
    void add_ui() {
        ui::UiSettings settings;
        settings.font_path = VELMORA_TEST_FONT;
        app_.add_plugins(ui::UiPlugin{settings});
    }
    // The centre of `e`'s laid-out border box, in logical pixels.
    [[nodiscard]] std::pair<float, float> centre_of(Entity e) {
        const auto* computed = world().get<ui::ComputedNode>(e);
        EXPECT_NE(computed, nullptr) << "the node has no layout yet";
        if (computed == nullptr) {
            return {-1, -1};
        }
        return {computed->rect.x + computed->rect.width / 2, computed->rect.y + computed->rect.height / 2};
    }
    // One frame in which the left button changes as given (pressed?, click count), in order, as the
    // window shell reports them: a message each, made where the cursor is, and the held-button state.
    void left_button(const std::vector<std::pair<bool, std::uint8_t>>& changes) {
        auto& mouse = *world().resource_mut<ButtonInput<MouseButton>>();
        auto& messages = *world().resource_mut<Messages<MouseButtonInput>>();
        const auto at = world().resource<Window>()->cursor_position;
        // Without the UI toolkit, the systems that act on clicks see the first change as the
        // toolkit would apply it this frame (the toolkit, when added, applies its own).
        if (!changes.empty()) {
            pointer_edge(MouseButton::Left, changes.front().first, at);
        }
        for (const auto& [pressed, clicks] : changes) {
            messages.write(MouseButtonInput{MouseButton::Left, pressed, clicks, at});
            pressed ? mouse.press(MouseButton::Left) : mouse.release(MouseButton::Left);
        }
        frame();
    }
    // A left click at `at` through the pointer: the button goes down in one frame and up in the next.
    void pointer_click(std::pair<float, float> at) {
        world().resource_mut<Window>()->cursor_position = at;
        click_nowhere();
    }

    // A left click wherever the cursor is (nowhere, unless a test placed it).
    void click_nowhere() {
        left_button({{true, 1}});
        left_button({{false, 1}});
    }

    // Text typed in one event, delivered with the next frame.
    void type(std::string text) {
        world().resource_mut<Messages<TextInput>>()->write(TextInput{std::move(text)});
        frame();
    }
    void press_key(KeyCode key, bool repeat = false) {
        world().resource_mut<Messages<KeyboardInput>>()->write(KeyboardInput{key, true, repeat});
        world().resource_mut<ButtonInput<KeyCode>>()->press(key);
        frame();
        world().resource_mut<Messages<KeyboardInput>>()->write(KeyboardInput{key, false, false});
        world().resource_mut<ButtonInput<KeyCode>>()->release(key);
    }

    [[nodiscard]] const TextField& field(Entity e) { return *world().get<TextField>(e); }
    [[nodiscard]] std::string text_of(Entity e) {
        const Text* text = world().get<Text>(e);
        return text == nullptr ? std::string("<no text>") : text->text;
    }
    // The text of the label child of `e` (a button or a field).
    [[nodiscard]] std::string label_of(Entity e) {
        const Children* children = world().get<Children>(e);
        if (children != nullptr) {
            for (Entity child : children->entities) {
                if (const Text* text = world().get<Text>(child)) {
                    return text->text;
                }
            }
        }
        return "<no label>";
    }
    [[nodiscard]] std::vector<Entity> children_of(Entity e) {
        const Children* children = world().get<Children>(e);
        return children == nullptr ? std::vector<Entity>{} : children->entities;
    }
    // Texts of the menu root's children and their descendants, depth first.
    [[nodiscard]] std::vector<std::string> texts_under(Entity e) {
        std::vector<std::string> texts;
        collect_texts(e, texts);
        return texts;
    }

  private:
    void collect_texts(Entity e, std::vector<std::string>& texts) {
        if (const Text* text = world().get<Text>(e)) {
            texts.push_back(text->text);
        }
        for (Entity child : children_of(e)) {
            collect_texts(child, texts);
        }
    }

    App app_;
    HandedInEdge edges_;
    int peer_ = -1;
    std::vector<std::uint8_t> inbound_;
};

} // namespace velmora::client::testing
