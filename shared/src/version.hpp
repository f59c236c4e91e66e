#pragma once

#include <string_view>

namespace velmora {

// Version of the shared protocol and rules library; the client forms its build id from it.
inline constexpr std::string_view kSharedVersion = "0.0.57";

[[nodiscard]] std::string_view shared_version() noexcept;

} // namespace velmora
