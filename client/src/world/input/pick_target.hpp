#pragma once
// Which server target a picked world object names.
#include "state/state.hpp"
#include "world/entity_id.hpp"

#include <optional>

namespace velmora::client {

// The target kind and id text of a pickable character, monster, NPC, resource node or corpse;
// none for a house, the chest, or an id whose payload does not fit its kind.
[[nodiscard]] std::optional<CurrentTarget> target_of(const EntityId& id);

} // namespace velmora::client
