/*
 * Turns a picked object's id into the kind and text that name it as a target. Text payloads are
 * copied as they are, while numbers and tiles are printed in decimal. Each payload is fetched with
 * `std::get_if`, so one that does not fit its kind gives none instead of throwing.
 */
#include "world/input/pick_target.hpp"

#include <fmt/format.h>

#include <string>

namespace velmora::client {
namespace {

std::optional<CurrentTarget> text_target(const EntityId& id, proto::TargetType kind) {
    const auto* text = std::get_if<std::string>(&id.payload);
    return text ? std::optional<CurrentTarget>(CurrentTarget{*text, kind}) : std::nullopt;
}

// Mob 17 and corpse 17 both become "17"; only the kind tells them apart.
std::optional<CurrentTarget> number_target(const EntityId& id, proto::TargetType kind) {
    const auto* number = std::get_if<std::uint32_t>(&id.payload);
    return number ? std::optional<CurrentTarget>(CurrentTarget{std::to_string(*number), kind}) : std::nullopt;
}

} // namespace

std::optional<CurrentTarget> target_of(const EntityId& id) {
    switch (id.kind) {
    case EntityIdKind::Character:
        return text_target(id, proto::TargetType::Character);
    case EntityIdKind::Mob:
        return number_target(id, proto::TargetType::Mob);
    case EntityIdKind::Npc:
        return text_target(id, proto::TargetType::Npc);
    case EntityIdKind::Node:
        if (const auto* tile = std::get_if<TilePos>(&id.payload)) {
            // Tile (-3, 12) becomes "-3,12", x first and without a space.
            return CurrentTarget{fmt::format("{},{}", tile->x, tile->z), proto::TargetType::Node};
        }
        return std::nullopt;
    case EntityIdKind::Corpse:
        return number_target(id, proto::TargetType::Corpse);
    case EntityIdKind::House:
    case EntityIdKind::Chest:
        return std::nullopt;
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return std::nullopt;
}

} // namespace velmora::client
