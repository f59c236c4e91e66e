#pragma once
// Snapshot and item records with only the fields a test cares about set.
#include "proto/records.hpp"

#include <cstdint>
#include <string>

namespace velmora::client::testing {

inline proto::ItemStack stack_of(std::string name, std::int32_t amount) {
    proto::ItemStack stack;
    stack.name = std::move(name);
    stack.amount = amount;
    return stack;
}

inline proto::NpcSnapshot npc_at(float x, float z, std::string name = {}) {
    proto::NpcSnapshot npc;
    npc.name = std::move(name);
    npc.pos = proto::GroundPos{x, z};
    return npc;
}

inline proto::HouseSnapshot house_at(std::int32_t tx, std::int32_t ty) {
    proto::HouseSnapshot house;
    house.tx = tx;
    house.ty = ty;
    return house;
}

inline proto::CharacterSnapshot character_with_hp(std::int32_t hp, std::int32_t max_hp) {
    proto::CharacterSnapshot character;
    character.hp = hp;
    character.max_hp = max_hp;
    return character;
}

// A name as a hostile server may send it: 64 KiB of "a" and then two-byte characters, so that a
// limit of an even number of bytes falls inside a character.
inline std::string overlong_name() {
    std::string name = "a";
    while (name.size() < 65536) {
        name += "\xC3\xA9";
    }
    return name;
}

// What a label, plate or title shows of overlong_name(): "a" and 31 whole characters, 63 bytes.
inline std::string overlong_name_shown() {
    std::string shown = "a";
    for (int i = 0; i < 31; ++i) {
        shown += "\xC3\xA9";
    }
    return shown;
}

} // namespace velmora::client::testing
