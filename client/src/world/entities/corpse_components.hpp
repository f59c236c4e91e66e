#pragma once

namespace velmora::client {

// The ground height under a corpse, fixed at its spawn; the body's lowest point rests on it.
struct CorpseGround {
    float ground_y = 0.0f;
};

// A corpse that is tipping over: 0 upright, 1 lying.
struct CorpseTumble {
    float progress = 0.0f;
};

} // namespace velmora::client
