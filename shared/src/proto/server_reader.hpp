#pragma once

#include "proto/decode_error.hpp"
#include "proto/server_message.hpp"
#include "result.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace velmora::proto {

// Decodes one server message from the start of a frame's payload; bytes after the message are ignored.
[[nodiscard]] Result<ServerMessage, DecodeError> read_server_message(std::span<const std::uint8_t> payload);

// The same decoding into `message`, over what it holds: the texts, lists and maps of an earlier message
// of the same kind keep their allocations, so a steady stream of snapshots decodes without allocating.
// Returns none when decoded; after an error `message` holds a valid value not to be used.
[[nodiscard]] std::optional<DecodeError> read_server_message_into(std::span<const std::uint8_t> payload,
                                                                  ServerMessage& message);

} // namespace velmora::proto
