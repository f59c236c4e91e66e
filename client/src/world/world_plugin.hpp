#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// The 3D world of the Game state. Registers nothing yet: the systems come with this part of the client.
struct WorldPlugin {
    void build(App&) const {}
};

} // namespace velmora::client
