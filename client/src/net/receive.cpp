#include "net/receive.hpp"

#include "proto/frame.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <sys/socket.h>

namespace velmora::client {

ReceiveOutcome receive_frames(int fd, std::vector<std::uint8_t>& buffer,
                              std::vector<proto::ServerMessage>& inbox, std::size_t budget) {
    std::array<std::uint8_t, proto::kReadChunkSize> chunk{};
    std::size_t total = 0;
    while (total < budget) {
        // Cutting frames after every chunk keeps a complete frame from ever waiting in the buffer, so
        // there is always room below the cap for the next read.
        const std::size_t room = proto::kMaxReceiveBuffer - std::min(buffer.size(), proto::kMaxReceiveBuffer);
        if (room == 0) {
            return {ReceiveState::ProtocolError, "read buffer over cap"};
        }
        const ssize_t n = ::recv(fd, chunk.data(), std::min({chunk.size(), room, budget - total}), 0);
        if (n == 0) {
            return {ReceiveState::Closed, {}};
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return {ReceiveState::Open, {}};
            }
            return {ReceiveState::ReadFailed, {}};
        }
        total += static_cast<std::size_t>(n);
        buffer.insert(buffer.end(), chunk.begin(), chunk.begin() + n);
        auto frames = proto::split_frames(buffer);
        if (!frames) {
            return {ReceiveState::ProtocolError, std::move(frames.error())};
        }
        for (auto& message : frames.value()) {
            inbox.push_back(std::move(message));
        }
    }
    return {ReceiveState::Open, {}};
}

} // namespace velmora::client
