/*
 * Encodes a message into the caller's vector through a Writer, or as a whole frame through
 * frame_detail::encode.
 */
#include "proto/server_writer.hpp"

#include "proto/frame_splitter.hpp"

namespace velmora::proto {

void write_server_message(const ServerMessage& message, std::vector<std::uint8_t>& out) {
    Writer writer(out);
    write_message(writer, message);
}

std::vector<std::uint8_t> encode_server_frame(const ServerMessage& message) {
    return frame_detail::encode(message);
}

} // namespace velmora::proto
