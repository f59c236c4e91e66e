#pragma once

#include <filesystem>

namespace velmora::client {

// The folder holding the running executable, or the empty path when the system cannot say.
[[nodiscard]] std::filesystem::path executable_dir();

} // namespace velmora::client
