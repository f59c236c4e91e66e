#pragma once

#include "env/unique_fd.hpp"
#include "net/one_shot.hpp"
#include "result.hpp"

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <vector>

// The background half of a connect: resolve the address text and connect to one of its addresses.
// Runs on its own short-lived thread and reports through a one-shot channel.
namespace velmora::client {

// A connected socket (non-blocking, close-on-exec) or the reason no connection was made.
using ConnectOutcome = Result<UniqueFd, std::string>;
using ConnectChannel = OneShot<ConnectOutcome>;

inline constexpr std::chrono::milliseconds kConnectAttemptTimeout{4000};
inline constexpr std::size_t kMaxConnectAttempts = 4;

// One socket address to try.
struct Endpoint {
    sockaddr_storage address{};
    socklen_t length = 0;
};

// "host:port" or "[v6-literal]:port" into socket addresses: a literal IP is used directly, any other
// host goes through the system's resolver and every address found gets the port.
[[nodiscard]] Result<std::vector<Endpoint>, std::string> resolve_address(std::string_view address);

// Tries the first `kMaxConnectAttempts` endpoints in order, each bounded by `timeout`; the first
// success wins, otherwise the last attempt's error (or "no addresses resolved" for an empty list).
[[nodiscard]] ConnectOutcome connect_first(const std::vector<Endpoint>& endpoints,
                                           std::chrono::milliseconds timeout = kConnectAttemptTimeout);

// The worker thread's body. Catches everything: when it fails without a result the sender is dropped
// and the receiving side sees that the worker died.
void connect_worker(std::string address, ConnectChannel::Sender sender) noexcept;

} // namespace velmora::client
