// Feeds arbitrary bytes to the options parser as a damaged or hand-edited options file would.
#include "options/options.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora::client;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = parse_options(text);
    if (!parsed) {
        return 0;
    }
    // Whatever the parser accepts, the writer writes back to the same settings.
    if (parse_options(options_json(*parsed)) != parsed) {
        std::abort();
    }
    return 0;
}
