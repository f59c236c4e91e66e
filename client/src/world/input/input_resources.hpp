#pragma once
// What the world's pointer and keyboard input keep between frames.
#include "proto/records.hpp"
#include "state/input_claims.hpp"
#include "world/entity_id.hpp"

#include <optional>

namespace velmora::client {

// The last walking direction sent to the server, (0, 0) when standing.
struct MoveInput {
    float x = 0.0f;
    float z = 0.0f;
    bool operator==(const MoveInput&) const = default;
};

// What a world click hit in this frame; cleared at the start of every picking run.
struct PickResult {
    std::optional<EntityId> hit;
    proto::GroundPos point; // ground position of the hit: the entity's target or the tile centre
    bool missed = false;    // a click was handled and hit nothing
};

} // namespace velmora::client
