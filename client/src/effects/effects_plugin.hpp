#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// The hit, heal and experience effects. Registers nothing yet: the systems come with this part of the client.
struct EffectsPlugin {
    void build(App&) const {}
};

} // namespace velmora::client
