/*
 * Decodes server messages, writing a world snapshot over the storage of the last recycled one when
 * there is one; any other payload goes to the plain reader.
 */
#include "proto/message_recycler.hpp"

#include "proto/server_reader.hpp"
#include "proto/wire_reader.hpp"

#include <utility>

namespace velmora::proto {
namespace {

constexpr std::uint32_t kWorldStateIndex = 18;
static_assert(std::is_same_v<std::variant_alternative_t<kWorldStateIndex, ServerMessage::Variant>,
                             ServerMessage::WorldState>);

// Reads just the leading variant index; an unreadable one gives false, which leaves the payload to
// read_server_message.
[[nodiscard]] bool holds_world_state(std::span<const std::uint8_t> payload) {
    DecodeError ignored;
    ReadCursor in(payload.data(), payload.data() + payload.size(), ignored);
    std::uint32_t index = 0;
    return in.u32(index) && index == kWorldStateIndex;
}

} // namespace

Result<ServerMessage, DecodeError> MessageRecycler::decode(std::span<const std::uint8_t> payload) {
    if (!spare_ || !holds_world_state(payload)) {
        return read_server_message(payload);
    }
    ServerMessage message = std::move(*spare_);
    // Emptied before decoding, so a failed decode leaves no half-written snapshot behind as the
    // spare.
    spare_.reset();
    if (auto error = read_server_message_into(payload, message)) {
        return Err{*error};
    }
    return message;
}

void MessageRecycler::recycle(ServerMessage&& message) {
    if (message.index() == kWorldStateIndex) {
        spare_.emplace(std::move(message));
    }
}

} // namespace velmora::proto
