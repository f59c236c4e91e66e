#pragma once
// The names the world labels show, read from the latest snapshot.
#include "proto/records.hpp"
#include "world/entity_id.hpp"

#include <string>
#include <string_view>

namespace velmora::client {

// The word a house's label uses for its kind: "House", "Chapel" or "Tavern".
[[nodiscard]] std::string_view house_word(proto::HouseKind kind);

// Writes the label of world object `id` into `out` (replacing what it held, keeping its room): a
// character's name and level, a mob's, NPC's or corpse's name, whose house of which kind, "Trade
// Chest" for the shared chest; empty for resource nodes and for anything the snapshot lacks.
void world_label_text(const EntityId& id, const proto::WorldSnapshot& snapshot, std::string& out);

} // namespace velmora::client
