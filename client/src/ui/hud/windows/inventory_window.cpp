#include "ui/hud/windows/window_bodies.hpp"

namespace velmora::client {

void build_inventory_window(Commands&, Entity, const PlayerData&) {}

} // namespace velmora::client
