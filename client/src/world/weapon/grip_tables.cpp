/*
 * Holds the built-in grips and the lookups that pick or derive the grip for a model. Both lookups
 * try the most specific key first and return a copy, so the result does not depend on the map
 * staying unchanged. Held models end at the caller's fallback, worn pieces at their mount's own
 * grip.
 */
#include "world/weapon/grip_tables.hpp"

#include "rules/item_def.hpp"

#include <fmt/format.h>

namespace velmora::client {
namespace {

const Grip* find(const GripMap& map, std::string_view key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

std::string bone_key(std::string_view name, std::string_view bone) {
    return fmt::format("{}@{}", name, bone);
}

} // namespace

HeldGrips default_held_grips() {
    HeldGrips held;
    held.grips.emplace("Axe_01@hand_r", Grip{{-0.07f, 0.08f, 0.43f}, {1.4f, 0.0f, 0.15f}, 1.25f});
    held.grips.emplace("Pickaxe_01@hand_r", Grip{{0.07f, 0.06f, 0.37f}, {1.4f, 3.15f, 0.15f}, 1.25f});
    // `Staff` is a grip class here: an item of that weapon type gets this entry when neither of
    // its own keys is in the map.
    held.grips.emplace("Staff@hand_r", Grip{{0.02f, -0.02f, 0.2f}, {0.35f, -0.5f, -0.3f}, 1.0f});
    return held;
}

WornGrips default_worn_grips() {
    WornGrips worn;
    // These keys name no bone, so `worn_piece_grip` also derives the slot's mirrored mount from
    // them.
    worn.grips.emplace("Plate_Head_04", Grip{{0.0f, 0.12f, -0.01f}, {0.0f, 0.0f, 0.0f}, 1.0f});
    worn.grips.emplace("Plate_Chest_04", Grip{{-0.01f, 0.23f, 0.0f}, {0.0f, 0.0f, 0.0f}, 1.05f});
    worn.grips.emplace("Plate_Feet_04", Grip{{0.14f, -0.76f, 0.03f}, {0.0f, 0.0f, 0.0f}, 1.15f});
    return worn;
}

std::string_view grip_class_text(std::string_view item) {
    const rules::ItemDef* def = rules::item_def(item);
    if (def == nullptr) {
        return {};
    }
    switch (def->weapon_type) {
    case rules::WeaponType::Sword:
        return "Sword";
    case rules::WeaponType::Dagger:
        return "Dagger";
    case rules::WeaponType::Shield:
        return "Shield";
    case rules::WeaponType::Staff:
        return "Staff";
    case rules::WeaponType::None:
        break;
    }
    return {};
}

Grip item_grip_lookup(const HeldGrips& held, std::string_view item, std::string_view bone,
                      const Grip& fallback) {
    // Skips building key strings when nothing could match.
    if (held.grips.empty()) {
        return fallback;
    }
    if (const Grip* g = find(held.grips, bone_key(item, bone))) {
        return *g;
    }
    if (const Grip* g = find(held.grips, item)) {
        return *g;
    }
    const std::string_view grip_class = grip_class_text(item);
    if (!grip_class.empty()) {
        if (const Grip* g = find(held.grips, bone_key(grip_class, bone))) {
            return *g;
        }
    }
    return fallback;
}

Grip worn_piece_grip(const WornGrips& worn, std::string_view item, const WornMount& mount) {
    if (const Grip* exact = find(worn.grips, bone_key(item, mount.bone))) {
        return *exact;
    }
    const Grip* bare = find(worn.grips, item);
    if (bare == nullptr) {
        return mount.grip;
    }
    const WornMount& primary = primary_mount(mount);
    // A bare grip carries over to the primary's own bone or from a left primary to a right mount;
    // other mounts of the slot keep their default.
    const bool mirrored = primary.side == MountSide::Left && mount.side == MountSide::Right;
    if (mount.bone != primary.bone && !mirrored) {
        return mount.grip;
    }
    const Grip& s = *bare;
    const Grip& p = primary.grip;
    // How far the item departs from the primary's default. With a left primary at x 0.10 and an
    // item at 0.14, dx is 0.04, so a right mount at -0.10 ends at -0.14.
    const float dx = s.t.x - p.t.x;
    Grip derived;
    derived.t =
        mount.grip.t + glm::vec3(mount.side == MountSide::Right ? -dx : dx, s.t.y - p.t.y, s.t.z - p.t.z);
    derived.r = mount.grip.r + (s.r - p.r);
    // Scale carries over as a ratio: item 1.15 over primary 1.0 turns a mount scale of 0.9 into
    // 1.035. The primary's scale must not be zero.
    derived.s = mount.grip.s * s.s / p.s;
    return derived;
}

} // namespace velmora::client
