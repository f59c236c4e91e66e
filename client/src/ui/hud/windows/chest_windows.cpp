#include "ui/hud/windows/window_bodies.hpp"

namespace velmora::client {

void build_trade_chest_window(Commands&, Entity, const WorldState&) {}

void build_house_chest_window(Commands&, Entity, const HouseChestState&, const PlayerData&) {}

} // namespace velmora::client
