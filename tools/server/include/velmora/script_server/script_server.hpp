#pragma once

#include "velmora/script_server/script.hpp"

#include "proto/client_message.hpp"
#include "result.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace velmora::script {

struct ServerOptions {
    // The whole run, waiting for the client included, ends by this time at the latest.
    std::chrono::milliseconds deadline{15000};
    // Receive buffer of the accepted socket in bytes (0: the system's default); small values make a
    // server that stops reading stall the client sooner.
    int receive_buffer = 0;
};

// What the server saw.
struct Report {
    bool passed = false;
    std::string failure; // why the script did not pass
    Bytes received;      // every byte read from the client, in order
    bool connected = false;
    bool client_closed = false; // the client closed the connection

    // `received` cut into client messages (stops at the first frame that does not decode).
    [[nodiscard]] std::vector<proto::ClientMessage> messages() const;
};

// A loopback TCP peer on 127.0.0.1 (a free port) that accepts one connection and follows a script on
// its own thread. It decides nothing: it only checks, sends and records what the script says. After
// the last step it keeps reading and recording until the client closes or `finish` is called.
class ScriptServer {
  public:
    [[nodiscard]] static Result<std::unique_ptr<ScriptServer>, std::string> start(Script script,
                                                                                  ServerOptions options = {});
    ScriptServer(const ScriptServer&) = delete;
    ScriptServer& operator=(const ScriptServer&) = delete;
    ~ScriptServer();

    [[nodiscard]] std::uint16_t port() const { return port_; }
    // "127.0.0.1:{port}".
    [[nodiscard]] std::string address() const;
    // True once every step has run (or the script failed).
    [[nodiscard]] bool script_done() const { return done_.load(); }

    // Waits until the script has run (bounded by the deadline), stops the server and reports.
    [[nodiscard]] Report finish();

  private:
    ScriptServer(int listener, std::uint16_t port, Script script, ServerOptions options);
    void run();

    int listener_ = -1;
    std::uint16_t port_ = 0;
    Script script_;
    ServerOptions options_;
    std::chrono::steady_clock::time_point deadline_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    Report report_; // written by the server thread, read after it has been joined
    std::thread thread_;
};

} // namespace velmora::script
