#pragma once

#include "proto/client_message.hpp"
#include "proto/message_recycler.hpp"
#include "proto/server_message.hpp"
#include "result.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Framing between the TCP byte stream and whole messages: a 4-byte big-endian payload length, then
// the payload.
namespace velmora::proto {

inline constexpr std::size_t kFrameHeaderSize = 4;
// Largest payload a received frame may announce.
inline constexpr std::size_t kMaxPayloadSize = 1'048'576;
// Largest receive buffer: one largest frame with its header.
inline constexpr std::size_t kMaxReceiveBuffer = kMaxPayloadSize + kFrameHeaderSize;
// Bytes asked for by each read of the socket.
inline constexpr std::size_t kReadChunkSize = 8'192;

// One frame holding the message. Cannot fail.
[[nodiscard]] std::vector<std::uint8_t> encode_frame(const ClientMessage& message);

enum class SocketState { Open, Closed };

struct ReadError {
    int os_error = 0; // errno of a failed read; 0 for an input-data error
    std::string text; // "read buffer over cap", or the system's description of os_error
};

// Drains the non-blocking socket into `buffer` until the read would block (Open) or the peer has
// closed (Closed). Bytes read before a close or an error stay in the buffer.
[[nodiscard]] Result<SocketState, ReadError> read_socket(int fd, std::vector<std::uint8_t>& buffer);

// Decodes and removes every complete frame at the front of `buffer`, in order; a partial frame stays.
// Errors: "frame length over cap", "undecodable frame ({} B): {}". On an error the messages decoded in
// the same call are dropped, and the failing frame and everything after it stay in the buffer.
[[nodiscard]] Result<std::vector<ServerMessage>, std::string> split_frames(std::vector<std::uint8_t>& buffer);

// As split_frames, but decodes at most `max_messages` frames; complete frames beyond them stay in the
// buffer for a later call. Lets a caller bound the work of one call however many frames are waiting.
[[nodiscard]] Result<std::vector<ServerMessage>, std::string> split_frames(std::vector<std::uint8_t>& buffer,
                                                                           std::size_t max_messages);

// As split_frames with a cap, decoding each frame through `recycler`, which decodes a world snapshot over
// the storage of one applied before.
[[nodiscard]] Result<std::vector<ServerMessage>, std::string>
split_frames(std::vector<std::uint8_t>& buffer, std::size_t max_messages, MessageRecycler& recycler);

} // namespace velmora::proto
