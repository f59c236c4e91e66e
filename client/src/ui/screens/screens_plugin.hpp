#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// The menu screens before play. Registers nothing yet: the systems come with this part of the client.
struct ScreensPlugin {
    void build(App&) const {}
};

} // namespace velmora::client
