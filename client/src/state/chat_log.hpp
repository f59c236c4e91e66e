#pragma once

#include "proto/records.hpp"

#include <cstddef>
#include <vector>

namespace velmora::client {

// Most entries either chat list keeps; the oldest go first.
inline constexpr std::size_t kChatLineLimit = 100;

// The chat lines shown in the chat box, oldest first.
struct ChatLog {
    std::vector<proto::ChatEntry> lines;
};

// Chat lines the client keeps itself because the server's chat history does not carry them (its own
// "[SERVER]" notices and the private lines received); merged back into the log on a full snapshot.
struct ChatExtras {
    std::vector<proto::ChatEntry> lines;
};

} // namespace velmora::client
