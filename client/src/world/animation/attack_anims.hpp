#pragma once

#include "state/fx_event.hpp"
#include "world/animation/anim_components.hpp"
#include "world/entity_id.hpp"

#include <velmora/app/app.hpp>

#include <optional>

namespace velmora::client {

// The model that swings in `event`: a character by its key or a mob by its number. None for
// heals, experience, other attacker kinds and mob numbers that are not plain decimals.
[[nodiscard]] std::optional<EntityId> attacker_of(const FxEvent& event);

// Marks every model whose id matches the attacker of a new swing, so that its next animation step
// plays the attack. Reads the effect requests with a cursor of its own.
void trigger_attack_anims(MessageReader<FxEvent> events, Query<const EntityId&, Mut<AnimCtl>> models);

} // namespace velmora::client
