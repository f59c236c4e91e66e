/*
 * Hands out the version constant of the shared library.
 */
#include "version.hpp"

namespace velmora {

std::string_view shared_version() noexcept { return kSharedVersion; }

} // namespace velmora
