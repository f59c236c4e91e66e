#pragma once

#include "world/mirror_components.hpp"

namespace velmora::client {

// How long the walk keeps playing after the target stops, in seconds.
inline constexpr float WALK_LINGER_SECONDS = 0.18f;

// Updates the walking state for one frame. `target_shift_sq` is the squared distance the target
// moved this frame, `model_lag_sq` the squared distance from the model to its previous target.
// A target that moves restarts the still time; a still target keeps the walk for a moment and
// then as long as the model is visibly behind.
void update_moving(Moving& moving, float target_shift_sq, float model_lag_sq, float dt);

} // namespace velmora::client
