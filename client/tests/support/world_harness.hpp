#pragma once
// A headless Game-state app for the world's input and camera systems: the client core's resources,
// the input resources the window shell keeps, and a connected socket pair standing in for the
// server, whose received messages the test reads.
#include "dispatch/net_plugin.hpp"
#include "net/net.hpp"
#include "proto/client_reader.hpp"
#include "state/state.hpp"
#include "support/pointer_edges.hpp"
#include "support/server_peer.hpp"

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

class WorldHarness {
  public:
    WorldHarness() {
        app.set_strict(true);
        app.insert_resource(ManualTimeStep{1.0 / 60.0});
        add_client_core_resources(app);
        app.init_resource<ButtonInput<KeyCode>>()
            .init_resource<ButtonInput<MouseButton>>()
            .init_resource<Window>()
            .init_resource<ui::PointerInput>()
            .add_message<MouseWheel>();
    }
    WorldHarness(const WorldHarness&) = delete;
    WorldHarness& operator=(const WorldHarness&) = delete;

    template <class T>
    T& res() {
        return *app.world().resource_mut<T>();
    }

    // Runs the first frame (start-up) and enters the Game state.
    void enter_game() {
        app.update();
        res<NextState<AppState>>().set(AppState::Game);
        app.update();
    }

    // Hands the network client one end of a connected socket pair; `sent` reads the other.
    void connect() { peer_.connect(res<NetClient>()); }

    // The bytes that reached the peer since the last call.
    std::vector<std::uint8_t> sent_bytes() { return peer_.sent_bytes(); }

    // The client messages that reached the peer since the last call.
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

    App app;

  private:
    ServerPeer peer_;
    HandedInEdge edges_;
};

} // namespace velmora::client::testing
