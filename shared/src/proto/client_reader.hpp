#pragma once

#include "proto/client_message.hpp"
#include "proto/decode_error.hpp"
#include "result.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The server side of the decoding, for test tools that play the game server: they read what the
// client sent with the same rules and limits the client applies to server messages.
namespace velmora::proto {

// Decodes one client message from the start of a frame's payload; bytes after it are ignored.
[[nodiscard]] Result<ClientMessage, DecodeError> read_client_message(std::span<const std::uint8_t> payload);

// Cuts every complete frame off the front of `buffer` and decodes it, like split_frames does for
// server messages, with the same limits and error texts.
[[nodiscard]] Result<std::vector<ClientMessage>, std::string>
split_client_frames(std::vector<std::uint8_t>& buffer);

} // namespace velmora::proto
