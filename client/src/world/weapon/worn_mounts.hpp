#pragma once

#include "world/weapon/grip.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora::client {

// Which part of a paired model a mount shows: all of it, the parts marked "_l", the parts marked
// "_r", or only the parts marked neither way.
enum class MountSide : std::uint8_t { Whole = 0, Left = 1, Right = 2, Unmarked = 3 };

// "Whole", "Left", "Right" or "Unmarked".
[[nodiscard]] std::string_view side_text(MountSide side);

// A place on a character's bones where a worn piece hangs, with its default grip.
struct WornMount {
    std::string_view bone;
    Grip grip;
    std::uint8_t slot = 0; // equipment slot number
    MountSide side = MountSide::Whole;
};

// Equipment slot numbers of the slots that carry worn pieces.
inline constexpr std::uint8_t HEAD_SLOT = 2;
inline constexpr std::uint8_t CHEST_SLOT = 4;
inline constexpr std::uint8_t LEGS_SLOT = 5;
inline constexpr std::uint8_t FEET_SLOT = 6;
inline constexpr std::uint8_t WRISTS_SLOT = 7;
inline constexpr std::uint8_t HANDS_SLOT = 8;
inline constexpr std::uint8_t BACK_SLOT = 11;

inline constexpr std::size_t WORN_MOUNT_COUNT = 12;

// Every worn mount; an index into this table is a mount index. The mounts of one slot are
// adjacent, the slot's primary mount first.
inline const std::array<WornMount, WORN_MOUNT_COUNT> WORN_MOUNTS{{
    {"neck", {{0.0f, 0.1f, 0.0f}}, HEAD_SLOT, MountSide::Whole},
    {"spine_pivot", {{0.0f, 0.2f, 0.0f}}, CHEST_SLOT, MountSide::Whole},
    {"spine_pivot", {{0.0f, 0.16f, -0.16f}}, BACK_SLOT, MountSide::Whole},
    {"leg_l_pivot", {{0.14f, -0.42f, 0.0f}}, LEGS_SLOT, MountSide::Left},
    {"leg_r_pivot", {{-0.14f, -0.42f, 0.0f}}, LEGS_SLOT, MountSide::Right},
    {"hips", {{0.0f, -0.26f, 0.0f}}, LEGS_SLOT, MountSide::Unmarked},
    {"leg_l_pivot", {{0.12f, -0.74f, 0.0f}}, FEET_SLOT, MountSide::Left},
    {"leg_r_pivot", {{-0.12f, -0.74f, 0.0f}}, FEET_SLOT, MountSide::Right},
    {"hand_l", {{0.11f, 0.0f, 0.0f}}, HANDS_SLOT, MountSide::Left},
    {"hand_r", {{-0.11f, 0.0f, 0.0f}}, HANDS_SLOT, MountSide::Right},
    {"hand_l", {{0.08f, 0.15f, 0.0f}}, WRISTS_SLOT, MountSide::Left},
    {"hand_r", {{-0.08f, 0.15f, 0.0f}}, WRISTS_SLOT, MountSide::Right},
}};

// A slot that carries worn pieces: its name in equipment maps, its number and its mounts.
struct WornSlot {
    std::string_view name;
    std::uint8_t slot = 0;
    std::uint8_t first_mount = 0; // the slot's primary mount
    std::uint8_t mount_count = 0;
};

inline constexpr std::array<WornSlot, 7> WORN_SLOTS{{
    {"Head", HEAD_SLOT, 0, 1},
    {"Chest", CHEST_SLOT, 1, 1},
    {"Back", BACK_SLOT, 2, 1},
    {"Legs", LEGS_SLOT, 3, 3},
    {"Feet", FEET_SLOT, 6, 2},
    {"Hands", HANDS_SLOT, 8, 2},
    {"Wrists", WRISTS_SLOT, 10, 2},
}};

// The worn slot with this equipment slot number; none for a slot without mounts.
[[nodiscard]] std::optional<WornSlot> worn_slot(std::uint8_t slot);

// The mount that a bare item-name grip describes for `mount`'s slot; `mount` itself when its
// slot has no mounts.
[[nodiscard]] const WornMount& primary_mount(const WornMount& mount);

// The default grip of a worn slot (that of its primary mount); none for a slot without mounts.
[[nodiscard]] std::optional<Grip> default_worn_grip(std::uint8_t slot);

} // namespace velmora::client
