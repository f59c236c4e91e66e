#include "ui/hud/windows/window_bodies.hpp"

namespace velmora::client {

void build_corpse_window(Commands&, Entity, const CorpseLootState&) {}

} // namespace velmora::client
