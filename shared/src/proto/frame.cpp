/*
 * Moves messages between a socket's byte stream and typed values. Incoming bytes are appended to
 * the caller's buffer by read_socket and cut off its front by split_frames, so both must be given
 * the same buffer, and a partial frame waits there for the next read.
 */
#include "proto/frame.hpp"

#include "proto/frame_splitter.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace velmora::proto {

std::vector<std::uint8_t> encode_frame(const ClientMessage& message) {
    return frame_detail::encode(message);
}

Result<SocketState, ReadError> read_socket(int fd, std::vector<std::uint8_t>& buffer) {
    std::array<std::uint8_t, kReadChunkSize> chunk{};
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n > 0) {
            buffer.insert(buffer.end(), chunk.begin(), chunk.begin() + n);
            // Checked after appending, so the buffer can end up to one chunk over the cap. The cap
            // covers all bytes drained in one call plus those left before, even if they form many
            // small complete frames.
            if (buffer.size() > kMaxReceiveBuffer) {
                return Err{ReadError{0, "read buffer over cap"}};
            }
            continue;
        }
        if (n == 0) {
            return SocketState::Closed;
        }
        // Copied at once, since a later library call may change errno.
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            return SocketState::Open;
        }
        // A signal interrupted the read before any data arrived; try again.
        if (error == EINTR) {
            continue;
        }
        return Err{ReadError{error, std::strerror(error)}};
    }
}

Result<std::vector<ServerMessage>, std::string> split_frames(std::vector<std::uint8_t>& buffer) {
    return frame_detail::split<ServerMessage>(buffer);
}

Result<std::vector<ServerMessage>, std::string> split_frames(std::vector<std::uint8_t>& buffer,
                                                             std::size_t max_messages) {
    return frame_detail::split<ServerMessage>(buffer, max_messages);
}

Result<std::vector<ServerMessage>, std::string>
split_frames(std::vector<std::uint8_t>& buffer, std::size_t max_messages, MessageRecycler& recycler) {
    return frame_detail::split<ServerMessage>(
        buffer, max_messages,
        [&recycler](std::span<const std::uint8_t> payload,
                    ServerMessage& message) -> std::optional<DecodeError> {
            auto decoded = recycler.decode(payload);
            if (!decoded) {
                return decoded.error();
            }
            message = std::move(*decoded);
            return std::nullopt;
        });
}

} // namespace velmora::proto
