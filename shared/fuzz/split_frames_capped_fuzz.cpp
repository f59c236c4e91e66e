// Feeds arbitrary bytes, in arbitrary pieces, to the frame splitter with a cap on the messages of one
// call, as the network client does when its inbox is nearly full, and checks it against the uncapped
// splitter: the same messages in the same order, none lost or doubled, the same bytes left over. The
// capped splitter decodes through a recycler, as the client does, each snapshot over an earlier one.
#include "proto/frame.hpp"
#include "proto/server_writer.hpp"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Messages compared by their encoding: a NaN read from the input is unequal to itself.
std::vector<std::uint8_t> encoded(const std::vector<velmora::proto::ServerMessage>& messages) {
    std::vector<std::uint8_t> out;
    for (const auto& message : messages) {
        velmora::proto::write_server_message(message, out);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velmora::proto;
    if (size < 2) {
        return 0;
    }
    // The first byte picks the piece size, the second the cap of one call.
    const std::size_t piece = std::size_t{data[0]} * 16 + 1;
    const std::size_t cap = std::size_t{data[1]} % 8 + 1;
    std::vector<std::uint8_t> whole_buffer;
    std::vector<std::uint8_t> capped_buffer;
    MessageRecycler recycler;
    for (std::size_t at = 2; at < size; at += piece) {
        const std::size_t end = at + piece < size ? at + piece : size;
        whole_buffer.insert(whole_buffer.end(), data + at, data + end);
        capped_buffer.insert(capped_buffer.end(), data + at, data + end);
        const auto whole = split_frames(whole_buffer);

        std::vector<ServerMessage> capped;
        bool failed = false;
        for (;;) {
            auto part = split_frames(capped_buffer, cap, recycler);
            if (!part) {
                failed = true;
                break;
            }
            if (part->size() > cap) {
                std::abort(); // more than the cap in one call
            }
            const bool more = part->size() == cap;
            capped.insert(capped.end(), part->begin(), part->end());
            for (auto& message : *part) {
                recycler.recycle(std::move(message));
            }
            if (!more) {
                break;
            }
        }
        if (failed != !whole.has_value() || capped_buffer != whole_buffer) {
            std::abort(); // the cap changed what is cut or what is left
        }
        if (failed) {
            return 0; // the client drops the connection here
        }
        if (encoded(capped) != encoded(*whole)) {
            std::abort(); // a message was lost, doubled or reordered
        }
    }
    return 0;
}
