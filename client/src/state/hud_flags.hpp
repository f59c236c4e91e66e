#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace velmora::client {

// Which HUD windows and overlays are open. A window exists while its field says open; the network
// dispatcher opens the corpse and house-chest windows when the server answers with their contents.
struct HudFlags {
    std::optional<std::string> vendor;                                // vendor NPC id
    std::optional<std::uint32_t> corpse;                              // corpse number
    std::optional<std::pair<std::int32_t, std::int32_t>> house_chest; // tile (tx, ty) of the house
    bool inventory_open = false;
    bool player_open = false;
    bool trade_chest_open = false;
    bool pause_open = false;
    bool chat_open = false;
    bool admin_open = false;
    bool tune_open = false;
    bool pw_change_open = false;
    bool demolish_confirm_open = false;
};

} // namespace velmora::client
