#pragma once
// The window manager's frame: closes container windows the player walked away from, opens and
// closes windows to match `HudFlags`, and rebuilds a window's body when its data changed.
#include "state/state.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/windows/game_window.hpp"
#include "ui/hud/windows/window_place.hpp"
#include "world/entity_id.hpp"
#include "world/mirror_components.hpp"

#include <velmora/app/app.hpp>
#include <velmora/ecs/hierarchy.hpp>
#include <velmora/platform/window.hpp>

#include <cstdint>

namespace velmora::client {

// What the Player and Trade Chest bodies were last built from, kept by `ensure_windows`.
struct BuiltWindowRecord {
    bool own_found = false;
    std::int32_t own_hp = 0;
    std::int32_t own_max_hp = 0;
    std::uint64_t chest_fingerprint = 0;
};

// The read-only sources of the window bodies, grouped so that the system's list stays readable.
struct WindowSources {
    const WorldState& world;
    const Session& session;
    const VendorShop& shop;
    const CorpseLootState& loot;
    const HouseChestState& house_chest;
};

// A window opened in one frame gets its body in the next, when the body node exists. A body is
// rebuilt wholesale when it is empty, when a PlayerData message arrived (whose flag is cleared once
// a body was built) or when its own source changed.
void ensure_windows(ResMut<HudFlags> flags, ResMut<PlayerData> player, ResMut<VendorUi> vendor_ui,
                    Res<WorldState> world, Res<Session> session, Res<VendorShop> shop,
                    Res<CorpseLootState> loot, Res<HouseChestState> house_chest,
                    Res<WindowPositions> positions, Res<Window> window,
                    Query<Entity, const GameWindow&> roots, Query<const Children&> children,
                    Query<const EntityId&, const RenderTarget&> mirrored, Local<BuiltWindowRecord> record,
                    Commands commands);

} // namespace velmora::client
