#include "dev_screenshot.hpp"

namespace velmora::client {

// SCREENSHOT HOOK: the engine in this build has no window screenshot yet. Once the renderer
// offers one, this function requests it for `path` and returns true.
bool request_window_screenshot(World&, const std::filesystem::path&) {
    return false;
}

} // namespace velmora::client
