/*
 * Creates the state that the network systems read and write, then schedules polling and dispatch
 * in the network set.
 */
#include "dispatch/net_plugin.hpp"

#include "dispatch/dispatch.hpp"
#include "net/net.hpp"
#include "state/frame_sets.hpp"
#include "state/state.hpp"

namespace velmora::client {

void add_client_core_resources(App& app) {
    app.init_state(AppState::Intro)
        .init_resource<NetClient>()
        .init_resource<Session>()
        .init_resource<SettingsReturn>()
        .init_resource<WorldState>()
        .init_resource<PlayerData>()
        .init_resource<CurrentTarget>()
        .init_resource<GatherProgress>()
        .init_resource<DepletedNodes>()
        .init_resource<TextFocus>();
}

// Works with or without an earlier add_client_core_resources call from `main`, because
// init_resource keeps a resource that already exists.
void add_net_systems(App& app) {
    add_client_core_resources(app);
    // Owned by the screens, the HUD and the effects; created here only when their plugin has not.
    app.init_resource<ChatLog>()
        .init_resource<ChatExtras>()
        .init_resource<HudFlags>()
        .init_resource<AdminAccounts>()
        .init_resource<VendorShop>()
        .init_resource<CorpseLootState>()
        .init_resource<HouseChestState>()
        .add_message<FxEvent>();
    // EffectsPlugin makes the same call, so neither depends on the other having been added first.
    configure_frame_sets(app);
    // Polling has to come first, or dispatch_net would apply this frame's messages one frame late.
    app.add_systems(Update, VELMORA_SYSTEM(net_poll_system).in_set(NetworkStep::Poll),
                    VELMORA_SYSTEM(dispatch_net).in_set(NetworkStep::Dispatch), in_set(FrameSet::Network));
}

} // namespace velmora::client
