/*
 * Queues a `Screenshot` message that carries the target path, or reports false when the world
 * holds no queue for such messages.
 */
#include "dev/dev_screenshot.hpp"

#include <velmora/render/render_plugin.hpp>

namespace velmora::client {

bool request_window_screenshot(World& world, const std::filesystem::path& path) {
    auto* requests = world.resource_mut<Messages<Screenshot>>();
    if (requests == nullptr) {
        return false; // no renderer in this app
    }
    requests->write(Screenshot{path});
    return true;
}

} // namespace velmora::client
