#pragma once

#include "proto/server_message.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::client {

enum class ReceiveState {
    Open,          // the socket would block, or this poll's read budget is used up
    Closed,        // the peer closed the connection
    ReadFailed,    // the read failed
    ProtocolError, // a frame could not be cut or decoded; `error` holds the codec's text
};

struct ReceiveOutcome {
    ReceiveState state = ReceiveState::Open;
    std::string error;
};

// Reads the non-blocking socket in chunks and cuts complete frames off `buffer` after every chunk,
// appending the decoded messages to `inbox` in arrival order. The buffer never holds more than one
// largest frame with its header, and at most `budget` bytes are read per call.
[[nodiscard]] ReceiveOutcome receive_frames(int fd, std::vector<std::uint8_t>& buffer,
                                            std::vector<proto::ServerMessage>& inbox, std::size_t budget);

} // namespace velmora::client
