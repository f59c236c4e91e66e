#pragma once
// The stack the player is moving with the mouse.
#include "proto/records.hpp"
#include "ui/hud/slots/slot_components.hpp"

#include <cstdint>
#include <optional>

namespace velmora::client {

enum class HeldSource : std::uint8_t {
    Inventory = 0,
    Equipment = 1,
    Chest = 2,
    HouseChest = 3,
    None = 255,
};

// Resource. `stack` is a copy of what is moved (absent when nothing is held, and when a worn item
// whose name the item table lacks was picked up); `slot` is meaningful for the Equipment source,
// `index` for the Inventory, Chest and HouseChest sources.
struct HeldItem {
    std::optional<proto::ItemStack> stack;
    HeldSource source = HeldSource::None;
    EquipSlot slot = EquipSlot::MainHand;
    std::uint64_t index = 0;

    [[nodiscard]] bool holding() const { return source != HeldSource::None; }
    void clear() { *this = HeldItem{}; }
};

} // namespace velmora::client
