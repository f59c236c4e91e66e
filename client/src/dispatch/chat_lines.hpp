#pragma once

#include "state/chat_log.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::client {

inline constexpr const char* kServerSender = "[SERVER]";

// Removes the oldest entries while more than kChatLineLimit remain.
void trim_chat(std::vector<proto::ChatEntry>& lines);

// Whole seconds since the UNIX epoch on the wall clock; 0 when the clock reads earlier.
[[nodiscard]] std::int64_t chat_clock_now();

// Appends a server notice: sender "[SERVER]", `text`, the current time; a copy to `extras` first, then
// the entry to `log`. Both lists are then cut back to kChatLineLimit, so a server that sends refusal
// after refusal cannot grow them without bound.
void push_server_line(ChatLog& log, ChatExtras& extras, std::string text);

} // namespace velmora::client
