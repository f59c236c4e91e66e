#pragma once

namespace velmora::client {

// Marks the one 3D camera that shows the world. It is created at start-up and lives for the whole
// run, so the menus keep it at its start pose.
struct GameCamera {};

} // namespace velmora::client
