/*
 * Decodes a payload by running a Reader over its bytes while read_message fills a ServerMessage,
 * either a fresh one or the caller's.
 */
#include "proto/server_reader.hpp"

#include "proto/wire_codec.hpp"

namespace velmora::proto {

Result<ServerMessage, DecodeError> read_server_message(std::span<const std::uint8_t> payload) {
    Reader reader(payload.data(), payload.size());
    ServerMessage message;
    if (!read_message(reader, message)) {
        // The partly filled local message is dropped here; only the error leaves.
        return Err{reader.error()};
    }
    return message;
}

std::optional<DecodeError> read_server_message_into(std::span<const std::uint8_t> payload,
                                                    ServerMessage& message) {
    Reader reader(payload.data(), payload.size());
    if (!read_message(reader, message)) {
        return reader.error();
    }
    return std::nullopt;
}

} // namespace velmora::proto
