/*
 * Turns an address text into a connected socket on a background thread. The text is split into
 * host and port, the host becomes a list of endpoints, either straight from a literal or through
 * the system's resolver, and these are tried in order until one connects. Errors travel as text
 * inside the outcome, which the worker hands to the channel, so the thread that polls the receiver
 * does not wait for the name lookup or the connect.
 */
#include "net/connect_worker.hpp"

#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>

namespace velmora::client {
namespace {

std::string os_error_text(int error) {
    return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

// Digits only, 0..65535.
std::optional<std::uint16_t> parse_port(std::string_view text) {
    // Five characters at most keep the value at or below 99999, so it cannot overflow before the
    // range check.
    if (text.empty() || text.size() > 5) {
        return std::nullopt;
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// Accepts numeric addresses only and does no lookup: tries IPv4 first, then IPv6, and gives none
// for a host name.
std::optional<Endpoint> literal_endpoint(const std::string& host, std::uint16_t port) {
    Endpoint endpoint;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&endpoint.address);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        endpoint.length = sizeof(sockaddr_in);
        return endpoint;
    }
    // Starts again from zeroed storage, because the same bytes are now viewed as the larger IPv6
    // structure.
    endpoint = Endpoint{};
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&endpoint.address);
    if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        endpoint.length = sizeof(sockaddr_in6);
        return endpoint;
    }
    return std::nullopt;
}

// Needed for resolver results, which carry no port because the lookup is made without a service
// name.
void set_port(Endpoint& endpoint, std::uint16_t port) {
    if (endpoint.address.ss_family == AF_INET) {
        reinterpret_cast<sockaddr_in*>(&endpoint.address)->sin_port = htons(port);
    } else if (endpoint.address.ss_family == AF_INET6) {
        reinterpret_cast<sockaddr_in6*>(&endpoint.address)->sin6_port = htons(port);
    }
}

// Waits for a non-blocking connect to finish within `timeout`; 0 or the connect's errno.
int wait_connected(int fd, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Rounded up, so that the wait never ends before the full time-out.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The time left is worked out anew on each pass, so interrupted waits do not extend the
        // deadline.
        if (left.count() <= 0) {
            return ETIMEDOUT;
        }
        pollfd entry{fd, POLLOUT, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (ready == 0) {
            continue; // the deadline check above ends the wait
        }
        // Being ready only means that the connect has ended. SO_ERROR tells how: 0 for success,
        // otherwise the error, for example ECONNREFUSED.
        int error = 0;
        socklen_t length = sizeof(error);
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
            return errno;
        }
        return error;
    }
}

// Makes one attempt. The descriptor is owned from the start, so each error return closes it.
ConnectOutcome connect_one(const Endpoint& endpoint, std::chrono::milliseconds timeout) {
    UniqueFd socket(::socket(endpoint.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.valid()) {
        return Err{os_error_text(errno)};
    }
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&endpoint.address), endpoint.length) == 0) {
        return socket;
    }
    // EINPROGRESS is the normal answer of a non-blocking connect. After EINTR the connect also
    // carries on in the background, so both go on to the wait instead of calling connect again.
    if (errno != EINPROGRESS && errno != EINTR) {
        return Err{os_error_text(errno)};
    }
    if (const int error = wait_connected(socket.get(), timeout); error != 0) {
        return Err{os_error_text(error)};
    }
    return socket;
}

} // namespace

Result<std::vector<Endpoint>, std::string> resolve_address(std::string_view address) {
    // The last colon separates the port, so "[::1]:4000" splits into "[::1]" and "4000".
    const std::size_t colon = address.rfind(':');
    if (colon == std::string_view::npos) {
        return Err{std::string("invalid socket address")};
    }
    std::string host(address.substr(0, colon));
    const auto port = parse_port(address.substr(colon + 1));
    if (!port || host.empty()) {
        return Err{std::string("invalid socket address")};
    }
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        if (auto endpoint = literal_endpoint(host, *port);
            endpoint && endpoint->address.ss_family == AF_INET6) {
            return std::vector<Endpoint>{*endpoint};
        }
        return Err{std::string("invalid socket address")};
    }
    // An IPv6 literal without brackets, such as "::1:80", is not taken here; its host part "::1"
    // goes on to the resolver.
    if (auto endpoint = literal_endpoint(host, *port); endpoint && host.find(':') == std::string::npos) {
        return std::vector<Endpoint>{*endpoint};
    }

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type the resolver may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // EAI_SYSTEM means that the real cause is in errno; the other codes have their own texts.
    if (const int error = ::getaddrinfo(host.c_str(), nullptr, &hints, &found); error != 0) {
        return Err{std::string(error == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(error))};
    }
    std::vector<Endpoint> endpoints;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        // The size test keeps the copy below inside the endpoint's storage, and set_port handles
        // just these two families.
        if (entry->ai_addrlen > sizeof(sockaddr_storage) ||
            (entry->ai_family != AF_INET && entry->ai_family != AF_INET6)) {
            continue;
        }
        Endpoint endpoint;
        std::memcpy(&endpoint.address, entry->ai_addr, entry->ai_addrlen);
        endpoint.length = entry->ai_addrlen;
        set_port(endpoint, *port);
        endpoints.push_back(endpoint);
    }
    ::freeaddrinfo(found);
    // The list can be empty when every entry was skipped; connect_first then reports that no
    // addresses were resolved.
    return endpoints;
}

ConnectOutcome connect_first(const std::vector<Endpoint>& endpoints, std::chrono::milliseconds timeout) {
    ConnectOutcome outcome = Err{std::string("no addresses resolved")};
    // With the default time-out, four attempts can last 16 seconds. The 10-second watchdog in
    // poll_connecting may give up earlier, and the late result is then dropped by the channel.
    const std::size_t attempts = std::min(endpoints.size(), kMaxConnectAttempts);
    for (std::size_t i = 0; i < attempts; ++i) {
        outcome = connect_one(endpoints[i], timeout);
        if (outcome) {
            break;
        }
    }
    return outcome;
}

void connect_worker(std::string address, ConnectChannel::Sender sender) noexcept {
    // An exception leaving a thread's body, or a noexcept function, would end the whole program.
    try {
        auto endpoints = resolve_address(address);
        ConnectOutcome outcome =
            endpoints ? connect_first(endpoints.value()) : ConnectOutcome(Err{std::move(endpoints.error())});
        // When nobody waits any more the channel refuses the value and a connected socket is closed.
        (void)sender.send(std::move(outcome));
    } catch (...) {
        // Dropping the sender without a value tells the poll that the worker died.
    }
}

} // namespace velmora::client
