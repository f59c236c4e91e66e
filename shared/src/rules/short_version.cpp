/*
 * Narrows the view past a fixed prefix, so the result still refers to the caller's characters.
 */
#include "rules/short_version.hpp"

namespace velmora::rules {

std::string_view short_version(std::string_view version) {
    constexpr std::string_view prefix = "0.0.";
    if (version.starts_with(prefix)) {
        version.remove_prefix(prefix.size());
    }
    return version;
}

} // namespace velmora::rules
