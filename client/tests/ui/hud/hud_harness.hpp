#pragma once
// A headless app in the Game state with the HUD plugin and the client core's resources: the input
// resources the window shell keeps, the world's grip tables, and a connected socket pair standing in
// for the server.
#include "dispatch/net_plugin.hpp"
#include "net/net.hpp"
#include "proto/client_reader.hpp"
#include "state/state.hpp"
#include "support/pointer_edges.hpp"
#include "support/server_peer.hpp"
#include "ui/hud/hud_plugin.hpp"
#include "ui/widgets/ui_nodes.hpp"
#include "world/input/input_resources.hpp"
#include "world/weapon/grip.hpp"
#include "world/weapon/grip_tables.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/input.hpp>
#include <velmora/platform/window.hpp>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace velmora::client::testing {

class HudHarness {
  public:
    HudHarness() {
        app.set_strict(true);
        app.insert_resource(ManualTimeStep{1.0 / 60.0});
        add_client_core_resources(app);
        app.init_resource<ButtonInput<KeyCode>>()
            .init_resource<ButtonInput<MouseButton>>()
            .init_resource<Window>()
            .init_resource<ui::PointerInput>()
            .add_message<KeyboardInput>()
            .add_message<TextInput>()
            .add_message<MouseButtonInput>()
            .add_message<MouseWheel>()
            .add_plugins(HudPlugin{});
        // The grip tables the HUD's grip editors change; the world plugin creates them in the program.
        app.init_resource<WeaponGrip>().init_resource<ShieldGrip>().init_resource<DaggerGrip>();
        app.insert_resource(default_held_grips());
        app.insert_resource(default_worn_grips());
    }
    HudHarness(const HudHarness&) = delete;
    HudHarness& operator=(const HudHarness&) = delete;

    // A resource to read or change between frames. The world's change tick is advanced first, so that
    // a change made here is newer than every system's last run, the previous frame's last system
    // included, as a change made by a system earlier in the frame would be.
    template <class T>
    T& res() {
        (void)app.world().increment_change_tick();
        return *app.world().resource_mut<T>();
    }
    World& world() { return app.world(); }
    [[nodiscard]] AppState state() { return app.world().resource<State<AppState>>()->get(); }

    // Runs the first frame (start-up) and enters the Game state.
    void enter_game() {
        app.update();
        go_to(AppState::Game);
    }
    void go_to(AppState state) {
        res<NextState<AppState>>().set(state);
        frame();
    }

    void connect() { peer_.connect(res<NetClient>()); }

    // The bytes that reached the peer since the last call.
    std::vector<std::uint8_t> sent_bytes() { return peer_.sent_bytes(); }
    std::vector<proto::ClientMessage> sent() { return peer_.sent(); }

    // One frame; the input edges are cleared afterwards, as the window shell does, and so is a
    // button change that `pointer_edge` handed in (the UI toolkit, when a test adds it, applies
    // and forgets its own).
    void frame() {
        app.update();
        res<ButtonInput<KeyCode>>().clear_edges();
        res<ButtonInput<MouseButton>>().clear_edges();
        edges_.after_frame(res<ui::PointerInput>());
    }
    // Hands the systems that act on clicks a button change for the next frame, as the UI toolkit
    // would: made at `at`, over the UI nodes `under` (front-most first).
    void pointer_edge(MouseButton button, bool pressed, std::optional<std::pair<float, float>> at,
                      std::vector<Entity> under = {}) {
        edges_.hand_in(res<ui::PointerInput>(), button, pressed, at, std::move(under));
    }
    // A key goes down for one frame and is released after it.
    void press_key(KeyCode key) {
        res<ButtonInput<KeyCode>>().press(key);
        frame();
        res<ButtonInput<KeyCode>>().release(key);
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
    // Sets a node's interaction state the way the UI does when the pointer changes it.
    // The change gets a tick of its own, as it does from the UI's system at the start of a frame,
    // so that even the frame's last system sees it as changed since its previous run.
    void set_interaction(Entity e, Interaction interaction) {
        (void)world().increment_change_tick();
        Interaction* current = world().get_mut<Interaction>(e);
        ASSERT_NE(current, nullptr);
        *current = interaction;
    }
    // The same for a node's right-button state; a node without one gets one.
    void set_right_interaction(Entity e, Interaction interaction) {
        (void)world().increment_change_tick();
        if (RightInteraction* current = world().get_mut<RightInteraction>(e)) {
            current->state = interaction;
        } else {
            (void)world().insert(e, RightInteraction{interaction});
        }
    }

    App app;

  private:
    ServerPeer peer_;
    HandedInEdge edges_;
};

} // namespace velmora::client::testing
