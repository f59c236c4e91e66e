#include "net/receive.hpp"

#include "net/replaced_snapshot.hpp"
#include "proto/frame.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iterator>
#include <optional>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace velmora::client {
namespace {

// Moves as many complete frames from `buffer` into `inbox` as the inbox has room for. The codec's
// error text on failure.
[[nodiscard]] std::optional<std::string> cut_frames(std::vector<std::uint8_t>& buffer,
                                                    std::vector<proto::ServerMessage>& inbox,
                                                    std::size_t inbox_limit,
                                                    proto::MessageRecycler& recycler) {
    if (inbox.size() >= inbox_limit) {
        return std::nullopt;
    }
    auto frames = proto::split_frames(buffer, inbox_limit - inbox.size(), recycler);
    if (!frames) {
        return std::move(frames.error());
    }
    std::move(frames.value().begin(), frames.value().end(), std::back_inserter(inbox));
    return std::nullopt;
}

// Where the inbox's newest world snapshot is, if it holds one.
[[nodiscard]] std::optional<std::size_t> newest_snapshot(const std::vector<proto::ServerMessage>& inbox) {
    for (std::size_t i = inbox.size(); i > 0; --i) {
        if (std::holds_alternative<proto::ServerMessage::WorldState>(inbox[i - 1].value)) {
            return i - 1;
        }
    }
    return std::nullopt;
}

// Thins every snapshot that one appended from `first` on replaces, keeping the inbox's memory near one
// snapshot however many arrive in one poll. `newest` follows the inbox's newest snapshot.
void thin_replaced_snapshots(std::vector<proto::ServerMessage>& inbox, std::size_t first,
                             std::optional<std::size_t>& newest, proto::MessageRecycler& recycler) {
    for (std::size_t i = first; i < inbox.size(); ++i) {
        const auto* snapshot = std::get_if<proto::ServerMessage::WorldState>(&inbox[i].value);
        if (snapshot == nullptr) {
            continue;
        }
        if (newest) {
            thin_replaced_snapshot(inbox[*newest], snapshot->data, recycler);
        }
        newest = i;
    }
}

} // namespace

std::size_t poll_read_budget(int fd, std::size_t fallback) {
    int held = 0;
    if (::ioctl(fd, FIONREAD, &held) != 0 || held < 0) {
        return fallback;
    }
    return std::max(static_cast<std::size_t>(held), proto::kReadChunkSize);
}

ReceiveOutcome receive_frames(int fd, std::vector<std::uint8_t>& buffer,
                              std::vector<proto::ServerMessage>& inbox, ReceiveLimits limits) {
    proto::MessageRecycler nothing_kept;
    return receive_frames(fd, buffer, inbox, limits, nothing_kept);
}

ReceiveOutcome receive_frames(int fd, std::vector<std::uint8_t>& buffer,
                              std::vector<proto::ServerMessage>& inbox, ReceiveLimits limits,
                              proto::MessageRecycler& recycler) {
    std::array<std::uint8_t, proto::kReadChunkSize> chunk{};
    std::size_t total = 0;
    std::optional<std::size_t> newest = newest_snapshot(inbox);
    for (;;) {
        // Frames left behind by a full inbox go first, and every frame is cut as soon as it is complete:
        // a complete frame never waits in the buffer while the inbox has room, so below the cap there
        // is always room for the rest of a partial one.
        const std::size_t first_new = inbox.size();
        if (auto error = cut_frames(buffer, inbox, limits.inbox_messages, recycler)) {
            return {ReceiveState::ProtocolError, std::move(*error)};
        }
        thin_replaced_snapshots(inbox, first_new, newest, recycler);
        if (inbox.size() >= limits.inbox_messages || total >= limits.read_bytes) {
            return {ReceiveState::Open, {}};
        }
        const std::size_t room = proto::kMaxReceiveBuffer - std::min(buffer.size(), proto::kMaxReceiveBuffer);
        if (room == 0) {
            return {ReceiveState::ProtocolError, "read buffer over cap"};
        }
        const ssize_t n =
            ::recv(fd, chunk.data(), std::min({chunk.size(), room, limits.read_bytes - total}), 0);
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
    }
}

} // namespace velmora::client
