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

enum class VendorTab : std::uint8_t { Buy = 0, Sell = 1 };

// The Vendor window's selected tab and what the window bodies were last built from, so that a body
// is rebuilt only when its source changed. Kept for the whole run.
struct VendorUi {
    std::optional<std::string> built_vendor;
    std::uint64_t built_stock_rev = 0;
    std::uint64_t built_corpse_rev = 0;
    std::uint64_t built_house_chest_rev = 0;
    VendorTab tab = VendorTab::Buy;
    std::optional<VendorTab> built_tab; // none until the first Vendor body is built
};

// A round HUD button that toggles a window.
enum class CircleButton : std::uint8_t { Backpack = 0, Chest = 1 };

// The HUD's "Admin" button; shown to admin accounts only.
struct AdminOpenButton {};

} // namespace velmora::client
