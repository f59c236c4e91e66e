#pragma once

#include <string_view>

namespace velmora::rules {

// A version text without its leading "0.0." ("0.0.121" -> "121"); other texts come back unchanged.
[[nodiscard]] std::string_view short_version(std::string_view version);

} // namespace velmora::rules
