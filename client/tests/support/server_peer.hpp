#pragma once
// The server's end of a connected socket pair: the network client gets the other end, and the test
// reads here what the client sent.
#include "net/net.hpp"
#include "proto/client_reader.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace velmora::client::testing {

class ServerPeer {
  public:
    ServerPeer() = default;
    ServerPeer(const ServerPeer&) = delete;
    ServerPeer& operator=(const ServerPeer&) = delete;
    ~ServerPeer() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    // Hands `net` one end of a fresh socket pair and keeps the other.
    void connect(NetClient& net) {
        int fds[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
        net.socket = UniqueFd(fds[0]);
        net.connected = true;
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fds[1];
    }

    // The bytes that reached this end since the last call.
    std::vector<std::uint8_t> sent_bytes() {
        std::vector<std::uint8_t> bytes;
        std::uint8_t chunk[4096];
        while (fd_ >= 0) {
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0) {
                break;
            }
            bytes.insert(bytes.end(), chunk, chunk + n);
        }
        return bytes;
    }

    // The whole client messages that reached this end since the last call; a partial frame fails
    // the test.
    std::vector<proto::ClientMessage> sent() {
        std::vector<std::uint8_t> bytes = sent_bytes();
        auto messages = proto::split_client_frames(bytes);
        EXPECT_TRUE(messages.has_value());
        EXPECT_TRUE(bytes.empty()) << "a partial frame was left";
        return messages ? std::move(*messages) : std::vector<proto::ClientMessage>{};
    }

  private:
    int fd_ = -1;
};

} // namespace velmora::client::testing
