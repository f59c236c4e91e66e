#pragma once
// What the plates and world labels say about a world object, read from the latest snapshot.
#include "proto/records.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::client {

// A name with its level: "Mara [7]". Here and on the plates a name is cut like every shown name.
[[nodiscard]] std::string name_with_level(std::string_view name, std::uint32_t level);
// The same, appended to `out`.
void append_name_with_level(std::string& out, std::string_view name, std::uint32_t level);

// What the target plate shows: the name line and the health bar's (current, maximum).
struct TargetPlateView {
    std::string name;
    std::int32_t current = 1;
    std::int32_t maximum = 1;
    bool shows_bar = true; // resource nodes and corpses have no health bar
    bool operator==(const TargetPlateView&) const = default;
};

// The plate of the target of `type` named by `id` (a character key, a mob or corpse number, an NPC
// id, or a tile "x,y"), or none when nothing is targeted, the id does not parse or the snapshot (for
// a tile: the map) holds no such thing.
[[nodiscard]] std::optional<TargetPlateView>
resolve_target_plate(const proto::WorldSnapshot& snapshot, proto::TargetType type, std::string_view id);

} // namespace velmora::client
