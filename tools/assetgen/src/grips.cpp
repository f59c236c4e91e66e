/*
 * Gives the default placement of gear on bones and turns a placement into a matrix. Held items are
 * matched by name first, then by weapon and slot. Worn items start from the mount's own
 * translation, which a small table of tuned items overrides. The results are plain values with no
 * shared state.
 */
#include "grips.hpp"

#include <string>

namespace velmora::assetgen {

glm::mat4 grip_matrix(const Grip& g) {
    return trs(g.t, euler_xyz(g.r), g.s);
}

Grip default_held_grip(const CatalogItem& item) {
    if (item.name == "Axe_01")
        return {{-0.07f, 0.08f, 0.43f}, {1.4f, 0.0f, 0.15f}, 1.25f};
    if (item.name == "Pickaxe_01")
        return {{0.07f, 0.06f, 0.37f}, {1.4f, 3.15f, 0.15f}, 1.25f};
    if (item.weapon == Weapon::Staff && item.slot == "MainHand")
        return {{0.02f, -0.02f, 0.2f}, {0.35f, -0.5f, -0.3f}, 1.0f};
    if (item.slot == "OffHand") {
        if (item.weapon == Weapon::Shield)
            return {{-0.1f, 0.0f, -0.02f}, {1.7f, -1.6f, 3.2f}, 0.9f};
        return {{-0.01f, -0.06f, -0.01f}, {1.4f, -1.55f, 0.45f}, 0.9f};
    }
    return {{0.01f, -0.01f, 0.51f}, {1.4f, 1.55f, 0.15f}, 1.25f};
}

Grip default_worn_grip(std::string_view item, int mount) {
    // The mount indexes kMountT directly, so it must be 0 to 11.
    const Grip own{mount_translation(mount), {0, 0, 0}, 1.0f};
    // Items with a tuned default: their grip describes the slot's primary mount; the right-hand
    // mount of a left primary gets it mirrored in x.
    struct Tuned {
        std::string_view item;
        int primary;
        Grip grip;
    };
    static constexpr Tuned kTuned[] = {
        {"Plate_Head_04", 0, {{0.0f, 0.12f, -0.01f}, {0, 0, 0}, 1.0f}},
        {"Plate_Chest_04", 1, {{-0.01f, 0.23f, 0.0f}, {0, 0, 0}, 1.05f}},
        {"Plate_Feet_04", 6, {{0.14f, -0.76f, 0.03f}, {0, 0, 0}, 1.15f}},
    };
    for (const Tuned& t : kTuned) {
        if (t.item != item)
            continue;
        const glm::vec3 p = mount_translation(t.primary);
        if (mount == t.primary)
            return t.grip;
        // For Plate_Feet_04 the offset from mount 6 is (0.02, -0.02, 0.03); flipping x and adding
        // it to mount 7 gives (-0.14, -0.76, 0.03).
        if (t.primary == 6 && mount == 7) {
            const glm::vec3 e = mount_translation(mount);
            return {e + glm::vec3(-(t.grip.t.x - p.x), t.grip.t.y - p.y, t.grip.t.z - p.z), t.grip.r,
                    t.grip.s};
        }
    }
    return own;
}

} // namespace velmora::assetgen
