#pragma once

#include "world/weapon/grip.hpp"
#include "world/weapon/worn_mounts.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora::client {

// Lets the grip maps be searched with a string_view without building a string.
struct GripKeyHash {
    using is_transparent = void;
    [[nodiscard]] std::size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};

using GripMap = std::unordered_map<std::string, Grip, GripKeyHash, std::equal_to<>>;

// Tuned grips of held models, keyed "<item>@<bone>", "<item>" or "<grip class>@<bone>".
struct HeldGrips {
    GripMap grips;
};

// Tuned grips of worn pieces, keyed "<item>@<bone>" (that bone exactly) or "<item>" (the
// slot's primary mount; the slot's other mounts are derived from it).
struct WornGrips {
    GripMap grips;
};

// The built-in held grips: the axe, the pickaxe and the staff class in the right hand.
[[nodiscard]] HeldGrips default_held_grips();
// The built-in worn grips: three plate pieces.
[[nodiscard]] WornGrips default_worn_grips();

// "Sword", "Dagger", "Shield" or "Staff" for an item of that grip class; empty for an item the
// item table does not know or that has no grip class.
[[nodiscard]] std::string_view grip_class_text(std::string_view item);

// The grip in force for a held model of `item` on `bone`: "<item>@<bone>", else "<item>", else
// "<grip class>@<bone>", else `fallback`. The map is read afresh at every call.
[[nodiscard]] Grip item_grip_lookup(const HeldGrips& held, std::string_view item, std::string_view bone,
                                    const Grip& fallback);

// The grip in force for a worn piece of `item` on `mount`: "<item>@<bone>" as stored; else a
// bare "<item>" grip moved over from the slot's primary mount (mirrored in x on the right-hand
// mount of a left primary); else the mount's own default.
[[nodiscard]] Grip worn_piece_grip(const WornGrips& worn, std::string_view item, const WornMount& mount);

} // namespace velmora::client
