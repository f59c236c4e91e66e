#pragma once
// The lines of the chat box, rebuilt from `ChatLog`.
#include "state/chat_log.hpp"
#include "ui/hud/hud_markers.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>

#include <optional>

namespace velmora::client {

// One text node per shown line, under the log node.
struct ChatLine {};

// The log node the lines were last built under, and whether the log changed since.
struct ChatLogBuilt {
    std::optional<Entity> node;
    bool stale = true;
};

// Rebuilds the lines (the newest kChatLineLimit entries, oldest at the top) when the log changed or
// the log node is a new one, as after a trip to the settings; a change that finds no log node is
// shown as soon as there is one.
void update_chat_log(Res<ChatLog> log, Query<Entity, With<ChatLogText>> log_nodes, Local<ChatLogBuilt> built,
                     Commands commands);

} // namespace velmora::client
