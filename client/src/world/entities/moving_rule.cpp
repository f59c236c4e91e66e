/*
 * Decides each frame whether a model counts as walking, from target movement, time at rest and
 * remaining lag.
 */
#include "world/entities/moving_rule.hpp"

namespace velmora::client {
namespace {

constexpr float TARGET_SHIFT_SQ = 1e-6f; // 0.001 units
constexpr float MODEL_LAG_SQ = 0.004f;   // about 0.063 units

} // namespace

void update_moving(Moving& moving, float target_shift_sq, float model_lag_sq, float dt) {
    if (target_shift_sq > TARGET_SHIFT_SQ) {
        moving.still_time = 0.0f;
        moving.moving = true;
        return;
    }
    moving.still_time += dt;
    // With dt 0.1, the first still frame counts as walking; from the second on, only the lag
    // decides.
    moving.moving = moving.still_time < WALK_LINGER_SECONDS || model_lag_sq > MODEL_LAG_SQ;
}

} // namespace velmora::client
