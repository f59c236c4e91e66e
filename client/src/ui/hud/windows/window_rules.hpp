#pragma once
// The window manager's rules apart from the ECS: which windows the open flags want, their titles,
// when a container window closes because the player walked away, and the trade chest's fingerprint.
#include "proto/records.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/windows/game_window.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velmora::client {

// Ground distances beyond which an open container window closes.
inline constexpr double VENDOR_WINDOW_REACH = 10.0;
inline constexpr double TRADE_CHEST_WINDOW_REACH = 6.0;
inline constexpr double CORPSE_WINDOW_REACH = 6.0;
inline constexpr double HOUSE_CHEST_WINDOW_REACH = 10.0;

// Where the shared trade chest stands (x, z).
inline constexpr double TRADE_CHEST_X = 162.5;
inline constexpr double TRADE_CHEST_Z = 502.5;

// The kinds the window manager opens and closes from `HudFlags`, in the order it handles them; the
// Admin and Tune windows belong to their own systems.
inline constexpr std::array<WindowKind, 6> MANAGED_WINDOW_KINDS{
    WindowKind::Inventory,  WindowKind::Player, WindowKind::Vendor,
    WindowKind::TradeChest, WindowKind::Corpse, WindowKind::HouseChest};

[[nodiscard]] bool is_managed(WindowKind kind);

// Whether the flags ask for a window of `kind` (always false for the Admin and Tune kinds).
[[nodiscard]] bool window_wanted(WindowKind kind, const HudFlags& flags);

// The title a window of `kind` opens with: the vendor's or the corpse's name from the snapshot when
// it has one (cut like every shown name), else the kind's fixed title.
[[nodiscard]] std::string window_title(WindowKind kind, const HudFlags& flags,
                                       const proto::WorldSnapshot& world);

// Clears the flags of the container windows the player is no longer near (`own` is the player's
// ground position, none while the own character is not in the world). True when a flag changed.
bool close_windows_out_of_reach(HudFlags& flags, const std::optional<proto::GroundPos>& own,
                                const proto::WorldSnapshot& world);

// A 64-bit hash of the chest's slots (empty, or name and amount) and coins; one fixed value for no
// chest. It changes whenever what the Trade Chest window shows changes.
[[nodiscard]] std::uint64_t trade_chest_fingerprint(const std::optional<proto::ChestSnapshot>& chest);

} // namespace velmora::client
