#pragma once

#include "proto/server_message.hpp"

#include <cstdint>
#include <vector>

// The server side of the encoding, for test tools that play the game server (the scripted test server,
// fixtures). The client itself never writes server messages.
namespace velmora::proto {

// Appends the payload of `message`: its index, then its fields in wire order. Cannot fail.
void write_server_message(const ServerMessage& message, std::vector<std::uint8_t>& out);

// One frame: the 4-byte big-endian payload length, then the payload.
[[nodiscard]] std::vector<std::uint8_t> encode_server_frame(const ServerMessage& message);

} // namespace velmora::proto
