#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// The play-time user interface. Registers nothing yet: the systems come with this part of the client.
struct HudPlugin {
    void build(App&) const {}
};

} // namespace velmora::client
