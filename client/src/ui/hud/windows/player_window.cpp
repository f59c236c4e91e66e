#include "ui/hud/windows/window_bodies.hpp"

namespace velmora::client {

void build_player_window(Commands&, Entity, const PlayerData&, bool, std::int32_t) {}

} // namespace velmora::client
