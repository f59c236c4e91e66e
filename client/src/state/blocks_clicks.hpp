#pragma once

namespace velmora::client {

// Marks HUD nodes that swallow pointer clicks, so that a click on them does not reach the world.
// Every node carrying it also carries an interaction state.
struct BlocksClicks {};

} // namespace velmora::client
