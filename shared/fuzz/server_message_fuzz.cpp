// Decodes arbitrary payloads as server messages. Whatever decodes must survive a second trip through
// the test tools' writer and the reader unchanged in its bytes.
#include "proto/server_reader.hpp"
#include "proto/server_writer.hpp"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora::proto;
    const auto decoded = read_server_message(std::span<const std::uint8_t>(data, size));
    if (!decoded) {
        if (decoded.error().text().empty()) {
            std::abort();
        }
        return 0;
    }
    std::vector<std::uint8_t> first;
    write_server_message(*decoded, first);
    const auto again = read_server_message(first);
    if (!again) {
        std::abort();
    }
    std::vector<std::uint8_t> second;
    write_server_message(*again, second);
    if (first != second) {
        std::abort();
    }
    return 0;
}
