/*
 * Adds server notices to the chat lists and keeps those lists bounded.
 */
#include "dispatch/chat_lines.hpp"

#include <chrono>

namespace velmora::client {

void trim_chat(std::vector<proto::ChatEntry>& lines) {
    if (lines.size() > kChatLineLimit) {
        // The size check above keeps this subtraction from reaching before the first entry; the
        // newest lines stay, in order.
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(kChatLineLimit));
    }
}

std::int64_t chat_clock_now() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
    return seconds < 0 ? 0 : static_cast<std::int64_t>(seconds);
}

void push_server_line(ChatLog& log, ChatExtras& extras, std::string text) {
    proto::ChatEntry entry{kServerSender, std::move(text), chat_clock_now()};
    // This push must copy, because the next one moves the entry away.
    extras.lines.push_back(entry);
    log.lines.push_back(std::move(entry));
    trim_chat(extras.lines);
    trim_chat(log.lines);
}

} // namespace velmora::client
