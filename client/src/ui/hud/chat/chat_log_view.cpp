/*
 * Replaces the chat's text nodes whenever `ChatLogBuilt` marks them out of date. A changed log or
 * a different log node sets `stale`, and only a run that has found the node clears it, so a change
 * made while there is no node is kept.
 */
#include "ui/hud/chat/chat_log_view.hpp"

#include "ui/hud/chat/chat_view.hpp"
#include "ui/widgets/colours.hpp"

#include <algorithm>

namespace velmora::client {

namespace {

constexpr Rgba CHAT_LINE_COLOUR{0.95f, 0.95f, 0.95f, 0.9f};
constexpr float CHAT_LINE_FONT_SIZE = 13;

} // namespace

void update_chat_log(Res<ChatLog> log, Query<Entity, With<ChatLogText>> log_nodes, Local<ChatLogBuilt> built,
                     Commands commands) {
    if (log.is_changed()) {
        built->stale = true;
    }
    const auto found = log_nodes.single();
    if (!found) {
        return;
    }
    const Entity node = std::get<0>(*found);
    if (built->node != node) {
        built->node = node;
        built->stale = true;
    }
    if (!built->stale) {
        return;
    }
    built->stale = false;

    EntityCommands parent = commands.entity(node);
    parent.despawn_descendants();
    const auto& lines = log->lines;
    // The `min` keeps the unsigned subtraction from wrapping: with 3 lines and a higher limit,
    // `first` is 3 - 3 = 0.
    const std::size_t first = lines.size() - std::min(lines.size(), kChatLineLimit);
    for (std::size_t i = first; i < lines.size(); ++i) {
        parent.spawn_child(Node{}, Text{chat_line_text(lines[i]), CHAT_LINE_FONT_SIZE, CHAT_LINE_COLOUR},
                           ChatLine{});
    }
}

} // namespace velmora::client
