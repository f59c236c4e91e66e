#pragma once
// The builders of the game windows' contents. Each spawns, through deferred commands, the content
// of one window as children of the window's body node; the window manager calls it when the body
// is new or its source data changed, after despawning the old content. Builders send nothing.
#include "state/state.hpp"
#include "ui/hud/hud_state.hpp"

#include <velmora/ecs/commands.hpp>

#include <cstdint>
#include <string_view>

namespace velmora::client {

void build_inventory_window(Commands& commands, Entity body, const PlayerData& player);

// `found` tells whether the own character is in the current snapshot, `hp` its health then.
void build_player_window(Commands& commands, Entity body, const PlayerData& player, bool found,
                         std::int32_t hp);

void build_vendor_window(Commands& commands, Entity body, const VendorShop& shop, std::string_view vendor_id,
                         const VendorUi& vendor_ui);

void build_trade_chest_window(Commands& commands, Entity body, const WorldState& world);

void build_house_chest_window(Commands& commands, Entity body, const HouseChestState& chest,
                              const PlayerData& player);

void build_corpse_window(Commands& commands, Entity body, const CorpseLootState& loot);

} // namespace velmora::client
