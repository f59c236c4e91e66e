#include "ui/hud/plates/world_label_text.hpp"

#include "ui/hud/plates/plate_texts.hpp"

#include <algorithm>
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
    return "House";
}

namespace {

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

void house_text(const EntityId& id, const std::vector<proto::HouseSnapshot>& houses, std::string& out) {
    const TilePos* tile = std::get_if<TilePos>(&id.payload);
    if (tile == nullptr) {
        return;
    }
    const auto it = std::find_if(houses.begin(), houses.end(), [&](const proto::HouseSnapshot& house) {
        return house.tx == tile->x && house.ty == tile->z;
    });
    if (it != houses.end()) {
        out += it->placed_by;
        out += "'s ";
        out += house_word(it->kind);
    }
}

} // namespace

void world_label_text(const EntityId& id, const proto::WorldSnapshot& snapshot, std::string& out) {
    out.clear();
    switch (id.kind) {
    case EntityIdKind::Character:
        from_map<std::string>(id, snapshot.characters, [&](const proto::CharacterSnapshot& c) {
            append_name_with_level(out, c.name, c.level);
        });
        return;
    case EntityIdKind::Mob:
        from_map<std::uint32_t>(id, snapshot.mobs, [&](const proto::MobSnapshot& m) { out += m.name; });
        return;
    case EntityIdKind::Npc:
        from_map<std::string>(id, snapshot.npcs, [&](const proto::NpcSnapshot& n) { out += n.name; });
        return;
    case EntityIdKind::Corpse:
        from_map<std::uint32_t>(id, snapshot.corpses, [&](const proto::CorpseSnapshot& c) { out += c.name; });
        return;
    case EntityIdKind::House:
        house_text(id, snapshot.houses, out);
        return;
    case EntityIdKind::Chest:
        out += "Trade Chest";
        return;
    case EntityIdKind::Node:
        return;
    }
}

} // namespace velmora::client
