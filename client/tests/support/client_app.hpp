#pragma once

#include "dispatch/dispatch.hpp"
#include "dispatch/net_plugin.hpp"
#include "net/net.hpp"
#include "state/state.hpp"
#include "support/net_helpers.hpp"

#include <velmora/app/app.hpp>

#include <vector>

namespace velmora::client::testing {

// A headless app with the client core's resources and its network systems, as main builds it.
class ClientApp {
  public:
    ClientApp() {
        app.set_strict(true);
        app.insert_resource(ManualTimeStep{1.0 / 60.0});
        add_client_core_resources(app);
        add_net_systems(app);
    }

    template <class T>
    T& res() {
        return *app.world().resource_mut<T>();
    }
    NetClient& net() { return res<NetClient>(); }
    Session& session() { return res<Session>(); }
    AppState state() { return app.world().resource<State<AppState>>()->get(); }
    std::optional<AppState> pending_state() { return app.world().resource<NextState<AppState>>()->pending(); }

    // Moves to `target` the way a screen would: request it and let one frame apply it.
    void go_to(AppState target) {
        res<NextState<AppState>>().set(target);
        app.update();
    }
    // Runs frames until `done` holds or the helpers' time limit has passed; true when it held.
    bool update_until(const std::function<bool()>& done) {
        return keep_going_until([&] { app.update(); }, done);
    }
    // Queues messages as if the network had just decoded them and runs one frame.
    void deliver(std::vector<proto::ServerMessage> messages) {
        for (auto& message : messages) {
            net().inbox.push_back(std::move(message));
        }
        app.update();
    }
    // The effect requests written during the last frame.
    std::vector<FxEvent> fx_written() {
        const auto& queue = *app.world().resource<Messages<FxEvent>>();
        std::vector<FxEvent> out;
        for (std::uint64_t seq = queue.oldest(); seq < queue.next(); ++seq) {
            out.push_back(queue.at(seq));
        }
        return out;
    }

    App app;
};

} // namespace velmora::client::testing
