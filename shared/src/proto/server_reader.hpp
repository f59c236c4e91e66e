#pragma once

#include "proto/decode_error.hpp"
#include "proto/server_message.hpp"
#include "result.hpp"

#include <cstdint>
#include <span>

namespace velmora::proto {

// Decodes one server message from the start of a frame's payload; bytes after the message are ignored.
[[nodiscard]] Result<ServerMessage, DecodeError> read_server_message(std::span<const std::uint8_t> payload);

} // namespace velmora::proto
