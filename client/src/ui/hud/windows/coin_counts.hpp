#pragma once
// Gold, silver and copper shown as three coin pictures, each followed by its count.
#include "rules/money.hpp"

#include <velmora/ecs/commands.hpp>

#include <array>

namespace velmora::client {

// Spawns, as children of `row`, the gold, silver and copper icons of `icon_size` px, each followed
// by its count with the matching right margin of `margins_right`. Every count is shown, 0 included.
void spawn_coin_counts(EntityCommands& row, const rules::CoinSplit& coins, float icon_size,
                       const std::array<float, 3>& margins_right);

} // namespace velmora::client
