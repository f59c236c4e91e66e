/*
 * Reads and writes whole files in binary mode, so the bytes pass through unchanged; a write
 * replaces whatever the file held before.
 */
#include "temp_dir.hpp"

#include <fstream>
#include <sstream>

namespace velmora::client::testing {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace velmora::client::testing
