#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Full Unicode lower-case mapping of a UTF-8 text ("ÄRGER" -> "ärger", "İ" -> "i̇"). Bytes that are not
// valid UTF-8 are copied unchanged. The context rule for a word-final capital sigma is not applied.
[[nodiscard]] std::string to_lower_unicode(std::string_view text);

} // namespace velmora
