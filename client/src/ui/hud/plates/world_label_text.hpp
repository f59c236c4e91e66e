#pragma once
// The names the world labels show, read from the latest snapshot.
#include "proto/records.hpp"
#include "world/entity_id.hpp"
#include "world/terrain/house_tiles.hpp"

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velmora::client {

// The word a house's label uses for its kind: "House", "Chapel" or "Tavern".
[[nodiscard]] std::string_view house_word(proto::HouseKind kind);

// The first house of a list on each tile, made once per snapshot so that every house label finds
// its house without a scan of the whole list. It points into the list, which must outlive it
// unchanged.
class HousesByTile {
  public:
    explicit HousesByTile(std::span<const proto::HouseSnapshot> houses);
    // The first house of the list standing at `tile`, or none.
    [[nodiscard]] const proto::HouseSnapshot* find(TilePos tile) const;

  private:
    std::unordered_map<TilePos, const proto::HouseSnapshot*, TilePosHash> first_;
};

// Writes the label of world object `id` into `out` (replacing what it held, keeping its room): a
// character's name and level, a mob's, NPC's or corpse's name, whose house of which kind (`houses`
// indexes the snapshot's house list), "Trade Chest" for the shared chest; empty for resource nodes
// and for anything the snapshot lacks.
void world_label_text(const EntityId& id, const proto::WorldSnapshot& snapshot, const HousesByTile& houses,
                      std::string& out);

} // namespace velmora::client
