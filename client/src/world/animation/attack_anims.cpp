/*
 * Turns swing events into attack requests on the models. The attackers of all new events are
 * gathered first, then one pass over the models flags those whose id is among them; the animation
 * step later consumes the flag.
 */
#include "world/animation/attack_anims.hpp"

#include "world/decimal_id.hpp"

#include <algorithm>
#include <vector>

namespace velmora::client {

std::optional<EntityId> attacker_of(const FxEvent& event) {
    const auto* swing = std::get_if<FxEvent::Swing>(&event.kind);
    if (swing == nullptr) {
        return std::nullopt;
    }
    switch (swing->attacker_type) {
    case proto::TargetType::Mob:
        if (const auto number = parse_decimal_u32(swing->attacker_id)) {
            return EntityId::mob(*number);
        }
        return std::nullopt;
    case proto::TargetType::Character:
        return EntityId::character(swing->attacker_id);
    default:
        return std::nullopt;
    }
}

void trigger_attack_anims(MessageReader<FxEvent> events, Query<const EntityId&, Mut<AnimCtl>> models) {
    std::vector<EntityId> attackers;
    for (const FxEvent& event : events.read()) {
        if (auto attacker = attacker_of(event)) {
            attackers.push_back(std::move(*attacker));
        }
    }
    // Frames without a swing skip the pass over the models.
    if (attackers.empty()) {
        return;
    }
    models.each([&](const EntityId& id, Mut<AnimCtl> ctl) {
        if (std::find(attackers.begin(), attackers.end(), id) != attackers.end()) {
            // Several swings by one attacker in the same frame set the same flag and so start one
            // attack. Models that do not match are not written to.
            ctl->attack_pending = true;
        }
    });
}

} // namespace velmora::client
