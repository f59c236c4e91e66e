/*
 * Selects one of three grips by its enum value and returns a reference into the caller's argument;
 * the default variant passes temporaries, so it has to return a copy.
 */
#include "ui/hud/admin/admin_grips.hpp"

namespace velmora::client {

const Grip& fallback_grip(FallbackGrip which, const WeaponGrip& weapon, const ShieldGrip& shield,
                          const DaggerGrip& dagger) {
    switch (which) {
    case FallbackGrip::Shield:
        return shield.grip;
    case FallbackGrip::Dagger:
        return dagger.grip;
    case FallbackGrip::Weapon:
        break;
    }
    return weapon.grip;
}

Grip default_fallback_grip(FallbackGrip which) {
    return fallback_grip(which, WeaponGrip{}, ShieldGrip{}, DaggerGrip{});
}

} // namespace velmora::client
