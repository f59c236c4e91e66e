/*
 * Looks up entries in the mount and slot tables; a slot number without mounts gives nothing, or
 * the caller's own mount, rather than an error.
 */
#include "world/weapon/worn_mounts.hpp"

namespace velmora::client {

std::string_view side_text(MountSide side) {
    switch (side) {
    case MountSide::Whole:
        return "Whole";
    case MountSide::Left:
        return "Left";
    case MountSide::Right:
        return "Right";
    case MountSide::Unmarked:
        return "Unmarked";
    }
    return "Unmarked";
}

std::optional<WornSlot> worn_slot(std::uint8_t slot) {
    for (const WornSlot& s : WORN_SLOTS) {
        if (s.slot == slot) {
            return s;
        }
    }
    return std::nullopt;
}

const WornMount& primary_mount(const WornMount& mount) {
    const std::optional<WornSlot> slot = worn_slot(mount.slot);
    // For the right leg mount (index 4, slot 5) the legs entry has first_mount 3, so the left leg
    // mount comes back; the fallback refers to the argument, which must outlive the result.
    return slot ? WORN_MOUNTS[slot->first_mount] : mount;
}

std::optional<Grip> default_worn_grip(std::uint8_t slot) {
    const std::optional<WornSlot> s = worn_slot(slot);
    if (!s) {
        return std::nullopt;
    }
    return WORN_MOUNTS[s->first_mount].grip;
}

} // namespace velmora::client
