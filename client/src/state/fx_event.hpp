#pragma once

#include "proto/records.hpp"

#include <cstdint>
#include <string>
#include <variant>

namespace velmora::client {

// A request for one visual effect, written for each attack, heal and experience gain the server
// reports. Every reader drains the queue with its own cursor.
struct FxEvent {
    struct Swing {
        std::string attacker_id; // a character key, or a mob number in decimal
        proto::GroundPos attacker_pos;
        proto::GroundPos target_pos;
        std::int32_t damage = 0;
        proto::TargetType attacker_type = proto::TargetType::None;
        bool operator==(const Swing&) const = default;
    };
    struct Heal {
        proto::GroundPos pos;
        std::int32_t amount = 0;
        bool operator==(const Heal&) const = default;
    };
    struct Xp {
        proto::GroundPos pos;
        std::int32_t amount = 0;
        bool operator==(const Xp&) const = default;
    };

    std::variant<Swing, Heal, Xp> kind;
    bool operator==(const FxEvent&) const = default;
};

} // namespace velmora::client
