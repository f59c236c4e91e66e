/*
 * Turns an entity id and the latest snapshot into the text a floating label shows.
 * world_label_text empties the caller's buffer, then the id's kind picks the part of the snapshot
 * to search: characters, mobs, NPCs and corpses by key, houses through a HousesByTile index the
 * caller has built beforehand. A payload of the wrong type or a key that is not found writes
 * nothing, so the label stays empty.
 */
#include "ui/hud/plates/world_label_text.hpp"

#include "ui/hud/plates/plate_texts.hpp"
#include "ui/hud/shown_text.hpp"

#include <variant>

namespace velmora::client {

std::string_view house_word(proto::HouseKind kind) {
    switch (kind) {
    case proto::HouseKind::House:
        return "House";
    case proto::HouseKind::Chapel:
        return "Chapel";
    case proto::HouseKind::Tavern:
        return "Tavern";
    }
    // Reached only when `kind` matches none of the cases above; such a value reads as a plain
    // house.
    return "House";
}

namespace {

// The caller names Key, since it selects the alternative read from the payload: a string for
// characters and NPCs, a 32-bit number for mobs and corpses. `write` runs at most once.
template <class Key, class Map, class Write>
void from_map(const EntityId& id, const Map& map, Write write) {
    const Key* key = std::get_if<Key>(&id.payload);
    if (key == nullptr) {
        return;
    }
    const auto it = map.find(*key);
    if (it != map.end()) {
        write(it->second);
    }
}

void house_text(const EntityId& id, const HousesByTile& houses, std::string& out) {
    const TilePos* tile = std::get_if<TilePos>(&id.payload);
    if (tile == nullptr) {
        return;
    }
    // A chapel placed by "Rook" gives "Rook's Chapel"; only the placer's name is cut to the shown
    // length.
    if (const proto::HouseSnapshot* house = houses.find(*tile)) {
        out += shown_name(house->placed_by);
        out += "'s ";
        out += house_word(house->kind);
    }
}

} // namespace

HousesByTile::HousesByTile(std::span<const proto::HouseSnapshot> houses) {
    first_.reserve(houses.size());
    for (const proto::HouseSnapshot& house : houses) {
        first_.try_emplace(TilePos{house.tx, house.ty}, &house); // a later house on the tile is not named
    }
}

const proto::HouseSnapshot* HousesByTile::find(TilePos tile) const {
    const auto it = first_.find(tile);
    return it != first_.end() ? it->second : nullptr;
}

void world_label_text(const EntityId& id, const proto::WorldSnapshot& snapshot, const HousesByTile& houses,
                      std::string& out) {
    out.clear();
    switch (id.kind) {
    case EntityIdKind::Character:
        from_map<std::string>(id, snapshot.characters, [&](const proto::CharacterSnapshot& c) {
            append_name_with_level(out, c.name, c.level);
        });
        return;
    case EntityIdKind::Mob:
        from_map<std::uint32_t>(id, snapshot.mobs,
                                [&](const proto::MobSnapshot& m) { out += shown_name(m.name); });
        return;
    case EntityIdKind::Npc:
        from_map<std::string>(id, snapshot.npcs,
                              [&](const proto::NpcSnapshot& n) { out += shown_name(n.name); });
        return;
    case EntityIdKind::Corpse:
        from_map<std::uint32_t>(id, snapshot.corpses,
                                [&](const proto::CorpseSnapshot& c) { out += shown_name(c.name); });
        return;
    case EntityIdKind::House:
        house_text(id, houses, out);
        return;
    case EntityIdKind::Chest:
        out += "Trade Chest";
        return;
    case EntityIdKind::Node:
        return;
    }
}

} // namespace velmora::client
