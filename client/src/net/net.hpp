#pragma once

#include "env/unique_fd.hpp"
#include "net/connect_worker.hpp"
#include "proto/client_message.hpp"
#include "proto/frame.hpp"
#include "proto/message_recycler.hpp"
#include "proto/server_message.hpp"

#include <velmora/ecs/resource.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The client's one TCP connection to the game server.
namespace velmora::client {

inline constexpr std::chrono::seconds kConnectWatchdog{10};
// Bytes that may stay unsent in `outbound` after the socket would block.
inline constexpr std::size_t kOutboundBacklogLimit = 1'048'576;
// Decoded messages waiting for the dispatcher at most. A flood of tiny frames decodes into messages
// many times their wire size (a few hundred bytes each, against five on the wire): past this the frames
// wait in the socket and the sender is slowed down. Far above what a real server sends in a slow frame.
inline constexpr std::size_t kInboxLimit = 65'536;

// Disconnect reasons set by the network layer.
namespace net_reason {
inline constexpr std::string_view kTimedOut = "connection timed out";
inline constexpr std::string_view kWorkerDied = "connect worker died";
inline constexpr std::string_view kConnectLost = "connect lost";
inline constexpr std::string_view kSocketSetup = "socket setup failed";
inline constexpr std::string_view kConnectionLost = "Connection lost";
inline constexpr std::string_view kProtocolErrorPrefix = "Protocol error: ";
} // namespace net_reason

// The connection resource. Idle: no socket, both flags false. Connecting: a worker thread runs and
// `connect_rx` waits for its result. Connected: `socket` is open, non-blocking, with no-delay.
struct NetClient {
    std::optional<ConnectChannel::Receiver> connect_rx; // present only while connecting
    std::vector<std::uint8_t> recv_buf;                 // read, not yet cut into frames
    std::vector<std::uint8_t> outbound;                 // encoded frames not yet written
    std::vector<proto::ServerMessage> inbox;            // decoded, waiting for the dispatcher
    proto::MessageRecycler recycler;                    // storage of an applied snapshot, decoded over
    std::optional<std::string> reason;                  // pending disconnect reason; readers take it
    std::optional<std::chrono::steady_clock::time_point> connect_started;
    UniqueFd socket;
    bool connecting = false;
    bool connected = false;
};

// Closes any connection (sending Logout first when connected) and starts a background connect to
// `address` ("host:port"). Stops the program when no thread can be started.
void start_connect(NetClient& net, std::string_view address);

// Closes the connection at the caller's request (sending Logout first when connected) and drops the
// buffers and the inbox, so nothing of the dropped connection reaches the client state afterwards. A
// pending reason stays for its reader.
void disconnect(NetClient& net);

// Records why the connection ended, for the dispatcher to report, replacing a reason nobody took yet. Every
// reason is logged here, once, including one that a later reason replaces before it is shown.
void set_disconnect_reason(NetClient& net, std::string reason);

// Frames `message`, queues it and flushes. False when no socket is open or the flush fails; a false
// result changes nothing else (the bytes stay queued and the next poll notices).
[[nodiscard]] bool send_message(NetClient& net, const proto::ClientMessage& message);

// Writes as much of `outbound` as the socket takes. False on a write error, a write of 0 bytes, or
// when more than the backlog limit stays unsent after the socket would block.
[[nodiscard]] bool flush_outbound(NetClient& net);

// One poll at time `now`: finish a pending connect (or give it up after the watchdog), or flush,
// read and decode on a connected socket. Every failure becomes `reason` and leaves the client idle.
void poll_net(NetClient& net, std::chrono::steady_clock::time_point now);

// The per-frame system: poll_net at the current time.
void net_poll_system(ResMut<NetClient> net);

} // namespace velmora::client
