/*
 * Decodes client messages, one from a bare payload or a run from a framed byte buffer, by
 * instantiating the shared reader and splitter templates.
 */
#include "proto/client_reader.hpp"

#include "proto/frame_splitter.hpp"

namespace velmora::proto {

Result<ClientMessage, DecodeError> read_client_message(std::span<const std::uint8_t> payload) {
    Reader reader(payload.data(), payload.size());
    ClientMessage message;
    if (!read_message(reader, message)) {
        // The reader holds the reason once read_message has returned false.
        return Err{reader.error()};
    }
    return message;
}

Result<std::vector<ClientMessage>, std::string> split_client_frames(std::vector<std::uint8_t>& buffer) {
    return frame_detail::split<ClientMessage>(buffer);
}

} // namespace velmora::proto
