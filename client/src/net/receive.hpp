#pragma once

#include "proto/frame.hpp"
#include "proto/message_recycler.hpp"
#include "proto/server_message.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora::client {

enum class ReceiveState {
    Open,          // the socket would block, or this call's budget is used up
    Closed,        // the peer closed the connection
    ReadFailed,    // the read failed
    ProtocolError, // a frame could not be cut or decoded; `error` holds the codec's text
};

struct ReceiveOutcome {
    ReceiveState state = ReceiveState::Open;
    std::string error;
};

// The work one call may do. Whatever is beyond it waits in the kernel's socket buffer (or, for frames
// already read, in the receive buffer), so a sender faster than the client is slowed down by the
// transport instead of growing the client's memory.
struct ReceiveLimits {
    std::size_t read_bytes = 0;     // bytes read from the socket at most
    std::size_t inbox_messages = 0; // the inbox never holds more messages than this
};

// The bytes one poll reads: what the socket holds now, so that a slow frame catches up with everything the
// server sent meanwhile while a server that sends as fast as the client reads cannot keep one poll
// reading; at least one read, which also finds a close; `fallback` when the socket cannot say.
[[nodiscard]] std::size_t poll_read_budget(int fd, std::size_t fallback = proto::kMaxReceiveBuffer);

// Cuts the complete frames already in `buffer`, then reads the non-blocking socket in chunks and cuts
// complete frames after every chunk, appending the decoded messages to `inbox` in arrival order. Stops
// when the socket would block, when `limits.read_bytes` have been read, or when the inbox is full; a
// full inbox stops reading, so frames never pile up behind it. The buffer never holds more than one
// largest frame with its header.
[[nodiscard]] ReceiveOutcome receive_frames(int fd, std::vector<std::uint8_t>& buffer,
                                            std::vector<proto::ServerMessage>& inbox, ReceiveLimits limits);
// The same, decoding each world snapshot over the storage of one applied before (see MessageRecycler).
[[nodiscard]] ReceiveOutcome receive_frames(int fd, std::vector<std::uint8_t>& buffer,
                                            std::vector<proto::ServerMessage>& inbox, ReceiveLimits limits,
                                            proto::MessageRecycler& recycler);

} // namespace velmora::client
