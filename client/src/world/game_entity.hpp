#pragma once

namespace velmora::client {

// Marks the root of every entity tree that lives only while the Game state lasts; leaving the
// state despawns each such root with its children.
struct GameEntity {};

} // namespace velmora::client
