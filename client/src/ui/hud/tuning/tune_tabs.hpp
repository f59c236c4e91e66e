#pragma once
// What the Tune window lists and edits, apart from the ECS: the tabs made from the equipment, the
// selection kept valid, and the grip in effect for a held item or a worn piece.
#include "proto/records.hpp"
#include "ui/hud/tuning/tune_state.hpp"
#include "world/weapon/grip_tables.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::client {

// A worn slot the window lists: its equipment slot number and its key (also its tab label).
struct TunedWornSlot {
    std::uint8_t slot = 0;
    std::string_view key;
};

// In tab order. Neck and the finger slots carry nothing to tune; the hands are held items.
inline constexpr std::array<TunedWornSlot, 7> TUNED_WORN_SLOTS{
    {{2, "Head"}, {4, "Chest"}, {5, "Legs"}, {8, "Hands"}, {7, "Wrists"}, {6, "Feet"}, {11, "Back"}}};

// The three fallback grips of held gear.
struct FallbackGrips {
    const Grip& weapon;
    const Grip& shield;
    const Grip& dagger;
};

// "hand_r" for the main hand, "hand_l" for the off hand.
[[nodiscard]] std::string_view held_hand_bone(HeldHand hand);
// "MainHand" or "OffHand".
[[nodiscard]] std::string_view held_hand_slot(HeldHand hand);
// The key a tuned held grip is stored under: "<item>@<bone>".
[[nodiscard]] std::string held_grip_key(std::string_view item, HeldHand hand);
// The grip in effect for `item` in `hand`: its own entries, its grip class's, else the hand's fallback.
[[nodiscard]] Grip held_grip_in_effect(const HeldGrips& held, std::string_view item, HeldHand hand,
                                       const FallbackGrips& fallbacks);
// The grip in effect for a worn piece: the entry keyed by the item, else the slot's default, else the
// identity grip.
[[nodiscard]] Grip worn_grip_lookup(const WornGrips& worn, std::string_view item, std::uint8_t slot);
// The key of a listed worn slot; none for any other slot.
[[nodiscard]] std::optional<std::string_view> tuned_worn_slot_key(std::uint8_t slot);

// The tabs for an equipment map: main hand, off hand, then the worn slots in tab order; an item the
// item table does not know gets no tab.
[[nodiscard]] std::vector<TuneEntry> tune_tab_list(const proto::EquipmentMap& equipment);
// `current` when the list holds it, else the first entry's tab, else None.
[[nodiscard]] TuneTab valid_tune_tab(const TuneTab& current, const std::vector<TuneEntry>& list);

} // namespace velmora::client
