/*
 * Runs the connection as a small state machine held in NetClient: idle, connecting, connected.
 * start_connect launches a detached worker and keeps the receiving end of its channel; the
 * per-frame poll then either looks for the worker's result or flushes, reads and decodes on the
 * open socket. Outgoing messages pass through the outbound buffer, incoming ones through recv_buf
 * into the inbox. The worker touches only its address copy and its channel end, so NetClient
 * itself needs no lock.
 */
#include "net/net.hpp"

#include "net/receive.hpp"
#include "proto/frame.hpp"

#include <velmora/app/log.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>

namespace velmora::client {
namespace {

// Ends an established connection because of a failure.
void fail_connection(NetClient& net, std::string reason) {
    // The inbox is left alone, unlike in disconnect, so messages decoded before the failure can
    // still be dispatched.
    net.socket.reset();
    net.connected = false;
    set_disconnect_reason(net, std::move(reason));
}

[[nodiscard]] bool make_non_blocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Collects the worker's result first and applies the watchdog second, so a connect that succeeds
// too late still counts as timed out.
void poll_connecting(NetClient& net, std::chrono::steady_clock::time_point now) {
    std::optional<ConnectOutcome> outcome;
    // Without a receiver no result could ever arrive, so this state is turned into a failure at
    // once.
    if (!net.connect_rx) {
        outcome.emplace(Err{std::string(net_reason::kConnectLost)});
    } else {
        auto received = net.connect_rx->try_receive();
        if (std::holds_alternative<ConnectChannel::SenderGone>(received)) {
            outcome.emplace(Err{std::string(net_reason::kWorkerDied)});
        } else if (auto* value = std::get_if<ConnectOutcome>(&received)) {
            outcome.emplace(std::move(*value));
        }
    }

    if (net.connect_started && now - *net.connect_started > kConnectWatchdog) {
        net.connecting = false;
        net.connect_rx.reset();
        set_disconnect_reason(net, std::string(net_reason::kTimedOut));
        return; // a socket that arrived in this same poll is closed with `outcome`
    }
    // The worker is still busy; the next poll looks again.
    if (!outcome) {
        return;
    }
    net.connecting = false;
    // The result has been taken, so the channel has no further use; connect_rx exists only while
    // connecting.
    net.connect_rx.reset();
    if (!outcome->has_value()) {
        set_disconnect_reason(net, std::move(outcome->error()));
        return;
    }
    UniqueFd socket = std::move(*outcome).value();
    // Reads and writes happen on the polling thread, where a blocking socket could stall the
    // frame. On failure the local owner closes the socket.
    if (!make_non_blocking(socket.get())) {
        set_disconnect_reason(net, std::string(net_reason::kSocketSetup));
        return;
    }
    const int on = 1;
    (void)::setsockopt(socket.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)); // best effort
    net.socket = std::move(socket);
    net.connected = true;
}

void poll_connected(NetClient& net) {
    // Sends what earlier calls left queued. This is also where a failed send_message finally ends
    // the connection, as that function only reports false.
    if (!flush_outbound(net)) {
        fail_connection(net, std::string(net_reason::kConnectionLost));
        return;
    }
    if (!net.socket.valid()) {
        return;
    }
    // Complete frames are decoded as they arrive, so those that came before the peer closed still
    // reach the inbox ahead of the disconnect.
    const ReceiveOutcome received = receive_frames(
        net.socket.get(), net.recv_buf, net.inbox,
        {.read_bytes = poll_read_budget(net.socket.get()), .inbox_messages = kInboxLimit}, net.recycler);
    switch (received.state) {
    case ReceiveState::Open:
        return;
    case ReceiveState::Closed:
    case ReceiveState::ReadFailed:
        fail_connection(net, std::string(net_reason::kConnectionLost));
        return;
    case ReceiveState::ProtocolError:
        fail_connection(net, std::string(net_reason::kProtocolErrorPrefix) + received.error);
        return;
    }
}

} // namespace

void start_connect(NetClient& net, std::string_view address) {
    // disconnect keeps a pending reason, so the old one is cleared here and cannot be mistaken for
    // the new attempt's.
    net.reason.reset();
    disconnect(net);
    net.connecting = true;
    net.connect_started = std::chrono::steady_clock::now();
    // Each attempt has its own channel, so a worker left over from an earlier attempt cannot
    // deliver its socket to this one.
    auto [sender, receiver] = ConnectChannel::make();
    net.connect_rx.emplace(std::move(receiver));
    try {
        // Nobody joins the thread; the channel alone tells whether it delivered a value or ended
        // without one.
        std::thread(connect_worker, std::string(address), std::move(sender)).detach();
    } catch (const std::system_error& error) {
        log::panic(std::string("failed to spawn thread: ") + error.what());
    }
}

void set_disconnect_reason(NetClient& net, std::string reason) {
    log::logger("client::net")->warn("disconnected: {}", reason);
    net.reason = std::move(reason);
}

void disconnect(NetClient& net) {
    // Logout must go out before the socket is closed. It is a single try: whatever the socket does
    // not take now is cleared with the buffer below.
    if (net.connected) {
        (void)send_message(net, proto::ClientMessage::Logout{});
    }
    net.socket.reset();
    net.connecting = false;
    net.connected = false;
    // Dropping the receiver also discards a result that has already arrived, which closes its
    // socket.
    net.connect_rx.reset();
    net.connect_started.reset();
    net.recv_buf.clear();
    net.outbound.clear();
    net.inbox.clear();
}

bool send_message(NetClient& net, const proto::ClientMessage& message) {
    if (!net.socket.valid()) {
        return false;
    }
    const std::vector<std::uint8_t> frame = proto::encode_frame(message);
    // Appending behind older bytes keeps the frames whole and in order, even when an earlier one
    // was only partly written.
    net.outbound.insert(net.outbound.end(), frame.begin(), frame.end());
    return flush_outbound(net);
}

bool flush_outbound(NetClient& net) {
    if (!net.socket.valid()) {
        return false;
    }
    std::size_t written = 0;
    bool ok = true;
    while (written < net.outbound.size()) {
        // MSG_NOSIGNAL: a peer that has gone must not kill the process with SIGPIPE.
        const ssize_t n = ::send(net.socket.get(), net.outbound.data() + written,
                                 net.outbound.size() - written, MSG_NOSIGNAL);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            ok = false;
            break;
        }
        if (errno == EINTR) {
            continue;
        }
        // A full socket buffer is normal and leaves the rest for a later flush. Exactly 1,048,576
        // unsent bytes are still accepted; one more is a failure.
        ok = (errno == EAGAIN || errno == EWOULDBLOCK) &&
             net.outbound.size() - written <= kOutboundBacklogLimit;
        break;
    }
    // Runs after failures too, so bytes the socket has already taken are not sent twice. Erasing
    // once after the loop avoids shifting the buffer for each partial write.
    net.outbound.erase(net.outbound.begin(), net.outbound.begin() + static_cast<std::ptrdiff_t>(written));
    return ok;
}

void poll_net(NetClient& net, std::chrono::steady_clock::time_point now) {
    // A connect that finishes in this poll is first read from in the next one, since only one
    // branch runs.
    if (net.connecting) {
        poll_connecting(net, now);
    } else if (net.connected) {
        poll_connected(net);
    }
}

void net_poll_system(ResMut<NetClient> net) {
    if (!net.get().connecting && !net.get().connected) {
        return; // idle: leave the resource unmarked
    }
    poll_net(*net, std::chrono::steady_clock::now());
}

} // namespace velmora::client
