#pragma once
// Components of the item, coin and merchant controls inside the HUD windows. The window bodies
// spawn them; the slot systems react to presses, drops and right-clicks on them.
#include "ui/hud/hud_state.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::client {

// The twelve equipment slots. The number equals the shared slot numbering; the text is the key of
// the equipment map and the slot name that equip, unequip and swap messages carry.
enum class EquipSlot : std::uint8_t {
    MainHand = 0,
    OffHand = 1,
    Head = 2,
    Neck = 3,
    Chest = 4,
    Legs = 5,
    Feet = 6,
    Wrists = 7,
    Hands = 8,
    Finger1 = 9,
    Finger2 = 10,
    Back = 11,
};

inline constexpr std::array<std::string_view, 12> EQUIP_SLOT_NAMES{"MainHand", "OffHand", "Head",    "Neck",
                                                                   "Chest",    "Legs",    "Feet",    "Wrists",
                                                                   "Hands",    "Finger1", "Finger2", "Back"};

[[nodiscard]] constexpr std::string_view equip_slot_name(EquipSlot slot) {
    const auto index = static_cast<std::size_t>(slot);
    return index < EQUIP_SLOT_NAMES.size() ? EQUIP_SLOT_NAMES[index] : std::string_view{};
}

[[nodiscard]] constexpr std::optional<EquipSlot> equip_slot_from_name(std::string_view name) {
    for (std::size_t i = 0; i < EQUIP_SLOT_NAMES.size(); ++i) {
        if (EQUIP_SLOT_NAMES[i] == name)
            return static_cast<EquipSlot>(i);
    }
    return std::nullopt;
}

// A cell of the player's inventory: position in the inventory's slot list.
struct InvSlot {
    std::uint64_t index = 0;
};

// An equipment button of the Player window.
struct EquipSlotButton {
    EquipSlot slot = EquipSlot::MainHand;
};

// A cell of the shared trade chest: position in the snapshot chest's slot list.
struct ChestSlot {
    std::uint64_t index = 0;
};

// A cell of the open house chest: position in its item list.
struct HouseChestSlot {
    std::uint64_t index = 0;
};

// A cell of the open corpse's loot: position in its item list.
struct CorpseSlot {
    std::uint64_t index = 0;
};

// A cell of the vendor's buyback list: position in that list.
struct BuybackSlot {
    std::uint64_t index = 0;
};

// A stock row of the vendor: the item it sells.
struct VendorItemButton {
    std::string item_name;
};

// A tab of the Vendor window.
struct VendorTabButton {
    VendorTab tab = VendorTab::Buy;
};

// Drop areas: the vendor's sell pane, the trade chest's pane and the house chest's pane.
struct SellPane {};
struct ChestPane {};
struct HouseChestPane {};

// Copper coins to move into (`put`) or out of the trade chest.
struct ChestCoinButton {
    std::int64_t amount = 0;
    bool put = false;
};

// The same for the open house chest.
struct HouseChestCoinButton {
    std::int64_t amount = 0;
    bool put = false;
};

} // namespace velmora::client
