#pragma once

#include "proto/decode_error.hpp"
#include "proto/server_message.hpp"
#include "result.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace velmora::proto {

// Keeps the storage of an applied world snapshot for decoding the next one over it, so that the steady
// stream of snapshots decodes without allocating: texts, lists and maps keep what they hold allocated
// (see read_server_message_into). Only a world snapshot is kept, and one at a time, so what is kept never
// exceeds what one decoded message held.
class MessageRecycler {
  public:
    // Decodes one server message from the start of `payload`, over the kept snapshot when the payload
    // holds a snapshot; what it gives is what read_server_message gives.
    [[nodiscard]] Result<ServerMessage, DecodeError> decode(std::span<const std::uint8_t> payload);

    // Takes a message that has been applied: a world snapshot is kept (in place of one kept before),
    // anything else is dropped.
    void recycle(ServerMessage&& message);

    [[nodiscard]] bool holds_snapshot() const noexcept { return spare_.has_value(); }

  private:
    std::optional<ServerMessage> spare_; // always a world snapshot
};

} // namespace velmora::proto
