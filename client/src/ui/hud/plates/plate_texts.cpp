/*
 * Turns snapshot records and map tiles into the text and bar values of the plates.
 * `resolve_target_plate` picks the table by target type, and characters, mobs, NPCs and corpses
 * share `look_up`, while resource nodes are read from the map. Each way of not finding a target
 * ends in the same empty result, so callers need a single check.
 */
#include "ui/hud/plates/plate_texts.hpp"

#include "map/map_queries.hpp"
#include "ui/hud/shown_text.hpp"
#include "world/decimal_id.hpp"

namespace velmora::client {

std::string name_with_level(std::string_view name, std::uint32_t level) {
    std::string text;
    append_name_with_level(text, name, level);
    return text;
}

void append_name_with_level(std::string& out, std::string_view name, std::uint32_t level) {
    out += shown_name(name);
    out += " [";
    out += std::to_string(level);
    out += ']';
}

namespace {

// The map's resource node on a target tile: a tree or a boulder; nothing for a tile without one.
std::optional<TargetPlateView> node_plate(std::string_view id) {
    const std::optional<SignedTile> tile = parse_signed_tile(id);
    if (!tile) {
        return std::nullopt;
    }
    // The tile is asked of the map and not of the snapshot, so this plate does not depend on what
    // the server last sent.
    const map::NodeKind node = map::tile_node(tile->x, tile->y);
    if (node == map::NodeKind::None) {
        return std::nullopt;
    }
    // The 1 of 1 is a filler, since the last argument hides the bar.
    return TargetPlateView{node == map::NodeKind::Tree ? "Tree" : "Boulder", 1, 1, false};
}

// The key is optional so that an id that failed to parse and an id that is not in the map take the
// same way out. `make` is called for a found entry only.
template <class Map, class Key, class MakeView>
std::optional<TargetPlateView> look_up(const Map& map, const std::optional<Key>& key, MakeView make) {
    if (!key) {
        return std::nullopt;
    }
    const auto it = map.find(*key);
    if (it == map.end()) {
        return std::nullopt;
    }
    return make(it->second);
}

} // namespace

std::optional<TargetPlateView> resolve_target_plate(const proto::WorldSnapshot& snapshot,
                                                    proto::TargetType type, std::string_view id) {
    using proto::TargetType;
    switch (type) {
    case TargetType::Character:
        // Text ids need no parsing; the wrapping just fits them to `look_up`, and this key is
        // always present.
        return look_up(snapshot.characters, std::optional<std::string_view>(id),
                       [](const proto::CharacterSnapshot& c) {
                           return TargetPlateView{name_with_level(c.name, c.level), c.hp, c.max_hp, true};
                       });
    case TargetType::Mob:
        return look_up(snapshot.mobs, parse_decimal_u32(id), [](const proto::MobSnapshot& m) {
            return TargetPlateView{std::string(shown_name(m.name)), m.hp, m.max_hp, true};
        });
    // An NPC's plate shows a bar, filled from a fixed 1 of 1 and not from its record.
    case TargetType::Npc:
        return look_up(snapshot.npcs, std::optional<std::string_view>(id), [](const proto::NpcSnapshot& n) {
            return TargetPlateView{std::string(shown_name(n.name)), 1, 1, true};
        });
    case TargetType::Node:
        return node_plate(id);
    case TargetType::Corpse:
        return look_up(snapshot.corpses, parse_decimal_u32(id), [](const proto::CorpseSnapshot& c) {
            return TargetPlateView{std::string(shown_name(c.name)), 1, 1, false};
        });
    // There is no default case, so a compiler that checks enum switches can point out a target
    // type added later.
    case TargetType::None:
        break;
    }
    return std::nullopt;
}

} // namespace velmora::client
