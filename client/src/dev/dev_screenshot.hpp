#pragma once

#include <velmora/ecs/world.hpp>

#include <filesystem>

namespace velmora::client {

// Asks the renderer to save the next frame of the primary window as a PNG file. False when the
// app has no renderer.
[[nodiscard]] bool request_window_screenshot(World& world, const std::filesystem::path& path);

} // namespace velmora::client
