/*
 * Plays a scripted TCP peer for one client. A loopback listener is bound first, then a worker
 * thread accepts one connection, wraps it in a Peer that owns the socket, and lets a Runner carry
 * out the steps until one fails. Bytes read go into the shared Report, and Expect steps compare
 * against that record through a cursor. The worker raises done_ when the script ends and obeys
 * stop_; finish raises stop_ and joins the thread before it reads the report.
 */
#include "velmora/script_server/script_server.hpp"

#include "proto/client_reader.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora::script {
namespace {

// Bounds how long a poll or sleep can go without looking at the stop flag and the clock.
constexpr std::chrono::milliseconds kSlice{10};

// Formats at most `count` bytes, cut at the end of the data; a `from` at the end gives an empty
// text.
std::string hex(const Bytes& data, std::size_t from, std::size_t count) {
    std::ostringstream out;
    const std::size_t end = std::min(data.size(), from + count);
    for (std::size_t i = from; i < end; ++i) {
        static constexpr char kDigits[] = "0123456789abcdef";
        // High digit first: 38 gives 38 >> 4 = 2 and 38 & 15 = 6, so "26".
        out << kDigits[data[i] >> 4] << kDigits[data[i] & 15] << (i + 1 < end ? " " : "");
    }
    return out.str();
}

enum class Wait { Ready, Stopped, Deadline };

// The connection side of one run: reads into the record, writes, and waits in short slices so that a
// stop request or the deadline always ends a wait.
class Peer {
  public:
    Peer(int fd, const std::atomic<bool>& stop, std::chrono::steady_clock::time_point deadline,
         Report& report)
        : fd_(fd), stop_(stop), deadline_(deadline), report_(report) {}
    ~Peer() { close(); }

    // Resetting fd_ to -1 makes a second call harmless, so the destructor can follow a Close step
    // without closing a reused descriptor.
    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    [[nodiscard]] bool open() const { return fd_ >= 0; }

    Wait wait(short events) {
        for (;;) {
            // Checked before the deadline, so when finish gives up at the deadline a wait may end
            // as Stopped instead of Deadline.
            if (stop_.load()) {
                return Wait::Stopped;
            }
            if (std::chrono::steady_clock::now() >= deadline_) {
                return Wait::Deadline;
            }
            // With `events` 0 poll still reports hang-ups and errors, so Ready does not promise
            // data; the following recv or send finds out what happened.
            pollfd entry{fd_, events, 0};
            const int ready = ::poll(&entry, 1, static_cast<int>(kSlice.count()));
            // A timeout (0) and an interrupted poll (-1) both go round again through the two
            // checks above.
            if (ready > 0) {
                return Wait::Ready;
            }
        }
    }

    // Reads once into the record. False when the client closed or the read failed.
    [[nodiscard]] bool read_some() {
        std::uint8_t chunk[65536];
        const ssize_t n = ::recv(fd_, chunk, sizeof(chunk), 0);
        if (n > 0) {
            report_.received.insert(report_.received.end(), chunk, chunk + n);
            return true;
        }
        // Nothing was read but the connection still stands, so the caller simply waits again.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            return true;
        }
        report_.client_closed = true;
        return false;
    }

    // Returns an empty text on success, otherwise the reason. A size of 0 succeeds without
    // waiting.
    [[nodiscard]] std::string write_all(const std::uint8_t* data, std::size_t size) {
        std::size_t written = 0;
        while (written < size) {
            if (const Wait w = wait(POLLOUT); w != Wait::Ready) {
                return w == Wait::Stopped ? "stopped while sending" : "deadline passed while sending";
            }
            // MSG_DONTWAIT makes a large send take only what fits now, so a client that stops
            // reading cannot block the thread past a stop or the deadline. MSG_NOSIGNAL turns a
            // write to a closed connection into an error instead of a SIGPIPE that would end the
            // process.
            const ssize_t n = ::send(fd_, data + written, size - written, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
                return std::string("send failed: ") + std::strerror(errno);
            }
        }
        return {};
    }

    // Sleeps, ending early on a stop request.
    void pause(std::chrono::milliseconds duration) {
        const auto until = std::chrono::steady_clock::now() + duration;
        while (!stop_.load() && std::chrono::steady_clock::now() < until) {
            // The min keeps the last sleep from overshooting: a 25 ms pause sleeps about 10, 10
            // and 5 ms.
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                kSlice, until - std::chrono::steady_clock::now()));
        }
    }

  private:
    int fd_;
    const std::atomic<bool>& stop_;
    std::chrono::steady_clock::time_point deadline_;
    Report& report_;
};

// Runs the steps; an empty text when all of them passed.
class Runner {
  public:
    Runner(Peer& peer, Report& report) : peer_(peer), report_(report) {}

    std::string run(Script& script) {
        for (std::size_t i = 0; i < script.size(); ++i) {
            // The Runner is its own visitor: the overload for the step's type runs, and cursor_
            // and reading_ carry over from step to step.
            std::string failure = std::visit(*this, script[i]);
            if (!failure.empty()) {
                return "step " + std::to_string(i) + ": " + failure;
            }
            // After a Close step there is no socket to work on, so later steps are skipped and the
            // run still passes.
            if (!peer_.open()) {
                break;
            }
        }
        return {};
    }

    // After the script: keep the connection until the client closes or the server is stopped.
    void hold() {
        // Also ends on a stop or the deadline, since wait then returns something other than Ready.
        // Without reading, no events are asked for, so unread data does not wake it.
        while (peer_.open() && peer_.wait(reading_ ? POLLIN : 0) == Wait::Ready) {
            if (reading_ && !peer_.read_some()) {
                break;
            }
            if (!reading_) {
                peer_.pause(kSlice); // POLLHUP alone wakes the wait; do not spin on it
            }
        }
    }

    std::string operator()(const Expect& step) {
        // Counts unchecked bytes, including those an earlier read brought in beyond its own step:
        // if 8 bytes arrive at once, an Expect of 5 leaves 3 that the next one can use without
        // reading. The cursor never passes the end of the record, so the subtraction cannot wrap.
        while (report_.received.size() - cursor_ < step.bytes.size()) {
            if (const Wait w = peer_.wait(POLLIN); w != Wait::Ready) {
                return "waiting for " + hex(step.bytes, 0, step.bytes.size()) + ": " +
                       (w == Wait::Stopped ? "stopped" : "deadline passed") + "; got " +
                       hex(report_.received, cursor_, 64);
            }
            if (!peer_.read_some()) {
                return "client closed while expecting " + hex(step.bytes, 0, step.bytes.size()) + "; got " +
                       hex(report_.received, cursor_, 64);
            }
        }
        // Compares only the step's own length and moves the cursor on a match alone; surplus bytes
        // stay for later steps.
        if (!std::equal(step.bytes.begin(), step.bytes.end(), report_.received.begin() + cursor_)) {
            return "expected " + hex(step.bytes, 0, step.bytes.size()) + ", got " +
                   hex(report_.received, cursor_, step.bytes.size());
        }
        cursor_ += step.bytes.size();
        return {};
    }
    std::string operator()(const Send& step) { return peer_.write_all(step.bytes.data(), step.bytes.size()); }
    // Sends each piece followed by the gap, then whatever the pieces did not cover.
    std::string operator()(const SendSplit& step) {
        std::size_t at = 0;
        for (const std::size_t piece : step.pieces) {
            // Clamped to what is left, so pieces that add up to more than the data cannot read
            // past its end.
            const std::size_t size = std::min(piece, step.bytes.size() - at);
            if (std::string failure = peer_.write_all(step.bytes.data() + at, size); !failure.empty()) {
                return failure;
            }
            at += size;
            peer_.pause(step.gap);
        }
        // For 6 bytes and pieces {1, 2} this sends the last 3; when the pieces cover everything it
        // sends nothing.
        return peer_.write_all(step.bytes.data() + at, step.bytes.size() - at);
    }
    std::string operator()(const Pause& step) {
        peer_.pause(step.duration);
        return {};
    }
    std::string operator()(const Close&) {
        peer_.close();
        return {};
    }
    // Takes effect in hold, which then leaves incoming bytes in the socket so that its receive
    // buffer can fill.
    std::string operator()(const StopReading&) {
        reading_ = false;
        return {};
    }
    // Bytes that arrive before the close are recorded and do not fail the step.
    std::string operator()(const ExpectClosed&) {
        for (;;) {
            if (const Wait w = peer_.wait(POLLIN); w != Wait::Ready) {
                return w == Wait::Stopped ? "stopped before the client closed"
                                          : "deadline passed before the client closed";
            }
            if (!peer_.read_some()) {
                return {};
            }
        }
    }

  private:
    Peer& peer_;
    Report& report_;
    std::size_t cursor_ = 0; // bytes of `received` that Expect steps have checked
    bool reading_ = true;
};

} // namespace

std::vector<proto::ClientMessage> Report::messages() const {
    // Splits a copy, so the recorded bytes stay as they are.
    Bytes rest = received;
    auto decoded = proto::split_client_frames(rest);
    return decoded ? std::move(decoded.value()) : std::vector<proto::ClientMessage>{};
}

Result<std::unique_ptr<ScriptServer>, std::string> ScriptServer::start(Script script, ServerOptions options) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        return Err{std::string("socket: ") + std::strerror(errno)};
    }
    // Set on the listener before listen because accepted sockets inherit the size, which then
    // already applies when the connection is set up.
    if (options.receive_buffer > 0) {
        (void)::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &options.receive_buffer, sizeof(int));
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Saved first, because close may overwrite errno.
        const std::string error = std::strerror(errno);
        ::close(listener);
        return Err{"listen: " + error};
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ScriptServer>(
        new ScriptServer(listener, ntohs(address.sin_port), std::move(script), options));
}

// The thread starts inside the initializer list and uses the other members at once, so thread_
// must remain the last one declared. The deadline counts from here, not from the moment a client
// connects.
ScriptServer::ScriptServer(int listener, std::uint16_t port, Script script, ServerOptions options)
    : listener_(listener), port_(port), script_(std::move(script)), options_(options),
      deadline_(std::chrono::steady_clock::now() + options.deadline), thread_([this] { run(); }) {}

// The join comes before the listener is closed because the thread may still be polling it, and
// destroying a joinable std::thread would terminate the process.
ScriptServer::~ScriptServer() {
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listener_ >= 0) {
        ::close(listener_);
    }
}

std::string ScriptServer::address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

// Once stopped and joined, the thread no longer writes report_, so copying it needs no lock. A
// second call finds nothing to join and returns the same report.
Report ScriptServer::finish() {
    while (!done_.load() && std::chrono::steady_clock::now() < deadline_) {
        std::this_thread::sleep_for(kSlice);
    }
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    return report_;
}

void ScriptServer::run() {
    int fd = -1;
    // Polls in slices rather than blocking in accept, so a stop or the deadline ends the wait; a
    // failed accept is tried again.
    while (fd < 0 && !stop_.load() && std::chrono::steady_clock::now() < deadline_) {
        pollfd entry{listener_, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(kSlice.count())) > 0) {
            fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        }
    }
    if (fd < 0) {
        report_.failure = "no client connected";
        done_ = true;
        return;
    }
    report_.connected = true;
    Peer peer(fd, stop_, deadline_, report_);
    Runner runner(peer, report_);
    report_.failure = runner.run(script_);
    report_.passed = report_.failure.empty();
    // Raised before hold, since otherwise finish would wait for the deadline whenever the client
    // keeps its connection open.
    done_ = true;
    // After a failure there is no holding: Peer's destructor closes the connection as run returns.
    if (report_.passed) {
        runner.hold();
    }
}

} // namespace velmora::script
