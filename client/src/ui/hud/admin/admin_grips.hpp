#pragma once
// The three fallback grips that the Admin window edits, reached by their selector.
#include "ui/hud/admin/admin_state.hpp"
#include "world/weapon/grip.hpp"

namespace velmora::client {

[[nodiscard]] const Grip& fallback_grip(FallbackGrip which, const WeaponGrip& weapon,
                                        const ShieldGrip& shield, const DaggerGrip& dagger);
// The built-in value a "Reset" restores.
[[nodiscard]] Grip default_fallback_grip(FallbackGrip which);

} // namespace velmora::client
