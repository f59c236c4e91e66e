#pragma once

#include "net/net.hpp"
#include "proto/server_message.hpp"
#include "proto/server_writer.hpp"

#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velmora::client::testing {

// The frames of `messages`, one after another, as a server sends them.
inline std::vector<std::uint8_t> frames_of(const std::vector<proto::ServerMessage>& messages) {
    std::vector<std::uint8_t> bytes;
    for (const proto::ServerMessage& message : messages) {
        const auto frame = proto::encode_server_frame(message);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

// Calls `step` until `done` holds or `limit` has passed; true when it held.
inline bool keep_going_until(const std::function<void()>& step, const std::function<bool()>& done,
                             std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Polls the network alone until the pending connect has ended.
inline bool poll_until_connect_ends(NetClient& net) {
    return keep_going_until([&] { poll_net(net, std::chrono::steady_clock::now()); },
                            [&] { return !net.connecting; });
}

// A loopback port on which nothing listens: bound once for a free number, then released.
inline std::uint16_t closed_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

inline Endpoint loopback_endpoint(std::uint16_t port) {
    Endpoint endpoint;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&endpoint.address);
    v4->sin_family = AF_INET;
    v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    v4->sin_port = htons(port);
    endpoint.length = sizeof(sockaddr_in);
    return endpoint;
}

} // namespace velmora::client::testing
