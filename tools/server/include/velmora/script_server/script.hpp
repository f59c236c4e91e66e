#pragma once

#include "proto/client_message.hpp"
#include "proto/server_message.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

// The steps a scripted server follows, one after the other, on its one accepted connection.
namespace velmora::script {

using Bytes = std::vector<std::uint8_t>;

// The next bytes from the client must equal these, byte for byte.
struct Expect {
    Bytes bytes;
};
// Writes the bytes in one go.
struct Send {
    Bytes bytes;
};
// Writes the bytes in pieces of the given sizes (the rest in one last piece), pausing between them.
struct SendSplit {
    Bytes bytes;
    std::vector<std::size_t> pieces;
    std::chrono::milliseconds gap{20};
};
struct Pause {
    std::chrono::milliseconds duration;
};
// Closes the connection; the script ends.
struct Close {};
// Reads nothing more; the connection stays open, unread, until the server is finished.
struct StopReading {};
// Waits until the client closes the connection, recording what it still sends.
struct ExpectClosed {};

using Step = std::variant<Expect, Send, SendSplit, Pause, Close, StopReading, ExpectClosed>;
using Script = std::vector<Step>;

// A Send of one framed server message.
[[nodiscard]] Step send(const proto::ServerMessage& message);

// Literal byte strings for tests: bytes({0, 0, 0, 1, 38}).
[[nodiscard]] inline Bytes bytes(std::initializer_list<std::uint8_t> values) {
    return Bytes(values);
}

} // namespace velmora::script
