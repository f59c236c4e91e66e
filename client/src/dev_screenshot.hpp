#pragma once

#include <velmora/ecs/world.hpp>

#include <filesystem>

namespace velmora::client {

// Asks the engine to save the primary window as a PNG file. False when this build's engine
// cannot take screenshots.
[[nodiscard]] bool request_window_screenshot(World& world, const std::filesystem::path& path);

} // namespace velmora::client
