#pragma once

#include "net/net.hpp"
#include "state/chat_log.hpp"
#include "state/fx_event.hpp"
#include "state/hud_flags.hpp"
#include "state/state.hpp"
#include "state/text_focus.hpp"

#include <velmora/app/app.hpp>
#include <velmora/ecs/system_param_group.hpp>

#include <string_view>
#include <tuple>

// Applies what the server says to the client's state. The one place where server messages and lost
// connections change the screen.
namespace velmora::client {

namespace dispatch_text {
inline constexpr std::string_view kDisconnectedPrefix = "Disconnected: ";
inline constexpr std::string_view kConnected = "Connected.";
inline constexpr std::string_view kPasswordChanged = "Password changed.";
inline constexpr std::string_view kCharacterDeleted = "Character deleted";
} // namespace dispatch_text

// The container panes that the server's answers fill (vendor stock, corpse loot, house chest), taken
// by `dispatch_net` as one parameter.
struct ContainerPushes {
    using Parts = std::tuple<ResMut<VendorShop>, ResMut<CorpseLootState>, ResMut<HouseChestState>>;
    ResMut<VendorShop> shop;
    ResMut<CorpseLootState> corpse_loot;
    ResMut<HouseChestState> house_chest;
};

// "Version mismatch (server {}, client {}) — update the client".
[[nodiscard]] std::string version_mismatch_reason(std::string_view server_version);

// Each frame: applies every message of the connection's inbox in arrival order, then reports a pending
// disconnect reason (status line, back to the join screen, admin and focus cleared). Of several world
// snapshots in one frame only the newest is stored; what the others carry (a full one's chat history,
// houses and chest a later one keeps) still takes effect in its place among the other messages. Messages that
// arrived before the connection ended are applied before the end is reported; when the server refused
// something and then closed, the refusal is what the status line shows.
void dispatch_net(ResMut<NetClient> net, ResMut<Session> session, ResMut<WorldState> world,
                  ResMut<PlayerData> player, ResMut<ChatLog> chat_log, ResMut<ChatExtras> chat_extras,
                  MessageWriter<FxEvent> fx, ResMut<GatherProgress> gather, ResMut<DepletedNodes> depleted,
                  ResMut<NextState<AppState>> next, Res<State<AppState>> current, ResMut<TextFocus> focus,
                  ResMut<HudFlags> hud, ResMut<AdminAccounts> admin, ContainerPushes panes);

} // namespace velmora::client
