#pragma once
// The Admin window's state and the components of its content. The window edits the three fallback
// grips of held gear and grants coins through the server; it is shown to admin accounts only.
#include "ui/hud/grips/grip_fields.hpp"

#include <cstdint>
#include <optional>

namespace velmora::client {

enum class AdminTab : std::uint8_t { Weapon = 0, Shield = 1, Dagger = 2, Cheat = 3 };

// Which fallback grip a grip tab edits: `WeaponGrip`, `ShieldGrip` or `DaggerGrip`.
enum class FallbackGrip : std::uint8_t { Weapon = 0, Shield = 1, Dagger = 2 };

// Created by the HUD plugin; reset when play ends.
struct AdminState {
    AdminTab tab = AdminTab::Weapon;
    // The tab the window body holds now; none when the body must be built.
    std::optional<AdminTab> shown_tab;
};

// A tab button: `index` is the tab it selects (its place in the tab row, 0 to 3).
struct AdminTabButton {
    AdminTab index = AdminTab::Weapon;
};

// A "-" or "+" button of a grip row.
struct GripNudge {
    FallbackGrip grip = FallbackGrip::Weapon;
    GripField field = GripField::MoveX;
    float delta = 0;
};

// The value text of a grip row.
struct GripValueLabel {
    FallbackGrip grip = FallbackGrip::Weapon;
    GripField field = GripField::MoveX;
};

// The T/R/S summary under the rows.
struct GripReadout {
    FallbackGrip grip = FallbackGrip::Weapon;
};

struct GripReset {
    FallbackGrip grip = FallbackGrip::Weapon;
};

struct GripCopy {
    FallbackGrip grip = FallbackGrip::Weapon;
};

// A coin button of the Cheat tab: the copper it asks the server to grant.
struct CheatCoins {
    std::int64_t amount = 0;
};

} // namespace velmora::client
