#pragma once
// The HUD's own state: the Vendor window's tab and build sources, and the markers of its buttons.
#include "state/hud_flags.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::client {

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
