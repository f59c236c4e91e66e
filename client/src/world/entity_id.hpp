/*
 * Gives each kind of world object a value key that can be compared and hashed, so it can be looked
 * up in hash containers. The factory functions pair each kind with the payload type that fits it,
 * and both equality and the hash cover kind and payload together. Nothing in the struct itself
 * enforces that pairing, so readers check which alternative is held before using it.
 */
#pragma once

#include "world/terrain/tile.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

namespace velmora::client {

enum class EntityIdKind : std::uint32_t {
    Character = 0,
    Mob = 1,
    Npc = 2,
    Node = 3,
    House = 4,
    Chest = 5,
    Corpse = 6,
};

// Which world object an entity mirrors: a character key or NPC id (text), a mob or corpse number,
// a node's or house's tile, or nothing for the shared chest.
struct EntityId {
    EntityIdKind kind = EntityIdKind::Chest;
    std::variant<std::monostate, std::string, std::uint32_t, TilePos> payload;

    [[nodiscard]] static EntityId character(std::string key) {
        return {EntityIdKind::Character, std::move(key)};
    }
    [[nodiscard]] static EntityId mob(std::uint32_t number) { return {EntityIdKind::Mob, number}; }
    [[nodiscard]] static EntityId npc(std::string id) { return {EntityIdKind::Npc, std::move(id)}; }
    [[nodiscard]] static EntityId node(TilePos tile) { return {EntityIdKind::Node, tile}; }
    [[nodiscard]] static EntityId house(TilePos tile) { return {EntityIdKind::House, tile}; }
    [[nodiscard]] static EntityId chest() { return {EntityIdKind::Chest, std::monostate{}}; }
    [[nodiscard]] static EntityId corpse(std::uint32_t number) { return {EntityIdKind::Corpse, number}; }

    bool operator==(const EntityId&) const = default;
};

struct EntityIdHash {
    // The kind goes into the mix because payloads alone can agree: mob 5 and corpse 5 have the
    // same payload hash.
    [[nodiscard]] std::size_t operator()(const EntityId& id) const noexcept {
        std::size_t h = std::hash<std::uint32_t>{}(static_cast<std::uint32_t>(id.kind));
        const std::size_t payload = std::visit(
            [](const auto& value) -> std::size_t {
                using V = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<V, std::monostate>) {
                    return 0;
                } else if constexpr (std::is_same_v<V, TilePos>) {
                    // Each coordinate passes through 32 unsigned bits first, so a negative one
                    // cannot sign-extend over the other half: (1, -1) packs to 0x00000001FFFFFFFF.
                    return std::hash<std::uint64_t>{}(
                        (std::uint64_t{static_cast<std::uint32_t>(value.x)} << 32) |
                        static_cast<std::uint32_t>(value.z));
                } else {
                    return std::hash<V>{}(value);
                }
            },
            id.payload);
        return h ^ (payload + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
    }
};

} // namespace velmora::client
