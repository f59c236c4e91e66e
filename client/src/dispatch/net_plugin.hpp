#pragma once

#include <velmora/app/app.hpp>

// Wiring of the client core into the app, for `main` to call:
//
//   add_client_core_resources(app);   // AppState (initial Intro) and the shared resources
//   ...add ScreensPlugin, WorldPlugin, HudPlugin, EffectsPlugin, DevPlugin...
//   add_net_systems(app);             // net_poll_system then dispatch_net in Update
//
// Frame order: both run in `FrameSet::Network`, after input and before the screens, so every
// screen reads this frame's messages; net_poll_system in `NetworkStep::Poll`, dispatch_net in
// `NetworkStep::Dispatch`, and the join screen's update between them in `NetworkStep::Connect`,
// so that a failed connect seen on the join screen is its own to show.
//
// add_net_systems also makes sure that every resource and the FxEvent message that dispatch_net
// writes exist (a plugin that owns one may create it earlier with its own value), so the dispatcher
// never skips a frame for want of a resource.
namespace velmora::client {

// Registers `AppState` with `AppState::Intro` and creates NetClient, Session, SettingsReturn,
// WorldState, PlayerData, CurrentTarget, GatherProgress, DepletedNodes and TextFocus with their
// defaults, in that order.
void add_client_core_resources(App& app);

// Adds `net_poll_system` and then `dispatch_net` to the Update schedule's network set, in every state.
void add_net_systems(App& app);

} // namespace velmora::client
