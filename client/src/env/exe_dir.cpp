/*
 * Finds the program's folder through Linux's /proc/self/exe link; a failed read gives an empty
 * path, not an exception.
 */
#include "env/exe_dir.hpp"

#include <system_error>

namespace velmora::client {

std::filesystem::path executable_dir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return {};
    }
    return exe.parent_path();
}

} // namespace velmora::client
