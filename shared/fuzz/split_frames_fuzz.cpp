// Feeds arbitrary bytes, in arbitrary pieces, to the frame splitter as the network client would.
#include "proto/frame.hpp"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora::proto;
    if (size == 0) {
        return 0;
    }
    // The first byte picks the piece size, so that partial frames are exercised too.
    const std::size_t piece = std::size_t{data[0]} * 16 + 1;
    std::vector<std::uint8_t> buffer;
    for (std::size_t at = 1; at < size; at += piece) {
        const std::size_t end = at + piece < size ? at + piece : size;
        buffer.insert(buffer.end(), data + at, data + end);
        const std::size_t before = buffer.size();
        const auto result = split_frames(buffer);
        if (buffer.size() > before) {
            std::abort(); // the splitter only ever removes bytes
        }
        if (!result) {
            return 0; // the client drops the connection here
        }
        if (!result->empty() && buffer.size() == before) {
            std::abort(); // decoded frames must leave the buffer
        }
    }
    return 0;
}
