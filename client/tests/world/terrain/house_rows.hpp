#pragma once
// A long house list, as a busy server may hold it.
#include "proto/records.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::client::testing {

// A thousand houses of every kind and facing in rows over the south of the map, each with its own
// owner and name.
inline std::vector<proto::HouseSnapshot> thousand_houses() {
    std::vector<proto::HouseSnapshot> houses;
    for (std::int32_t i = 0; i < 1000; ++i) {
        proto::HouseSnapshot h;
        h.tx = 4 + (i % 50) * 6;
        h.ty = 380 + (i / 50) * 9;
        h.kind = static_cast<proto::HouseKind>(i % 3);
        h.facing = i % 2 == 0 ? proto::Facing::Unrotated : proto::Facing::Rotated;
        h.owner = "owner" + std::to_string(i);
        h.placed_by = "Builder " + std::to_string(i);
        houses.push_back(std::move(h));
    }
    return houses;
}

// The same houses sold on: new owners and names, every house where it stood.
inline void rename_houses(std::vector<proto::HouseSnapshot>& houses) {
    for (proto::HouseSnapshot& h : houses) {
        h.owner += "_sold";
        h.placed_by += " the Elder";
    }
}

} // namespace velmora::client::testing
