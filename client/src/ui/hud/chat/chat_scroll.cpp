/*
 * Feeds wheel motion and the sizes of the last layout into the chat's scroll arithmetic and writes
 * the results back. The first system settles the offset and the pinned state; the second turns
 * that offset into the thumb's place, so it has to run afterwards. Both write a value only when it
 * differs from the current one.
 */
#include "ui/hud/chat/chat_scroll.hpp"

#include "ui/hud/chat/chat_view.hpp"

#include <vector>

namespace velmora::client {

namespace {

// Pressed counts as well, so holding a button down on the box does not stop the wheel. Without a
// box the pointer counts as elsewhere.
bool pointer_over_chat(ChatBoxes& boxes) {
    const auto box = boxes.single();
    if (!box) {
        return false;
    }
    const Interaction state = std::get<0>(*box);
    return state == Interaction::Hovered || state == Interaction::Pressed;
}

// The log's view and content heights from the last layout; none before the first.
struct LogExtent {
    float view = 0;
    float content = 0;
};

// With no computed layout both heights are 0, which leads to a scroll range of 0 and no scrollbar.
LogExtent extent_of(const ui::ComputedNode* computed) {
    return computed ? LogExtent{computed->view.height, computed->content.height} : LogExtent{};
}

void set_val(Mut<Node>& node, Val Node::*field, Val value) {
    if (!(node.get().*field == value)) {
        (*node).*field = value;
    }
}

} // namespace

void chat_scroll_system(MessageReader<MouseWheel> wheel, Res<HudFlags> flags, ChatBoxes boxes,
                        Query<Mut<ui::ScrollPosition>, const ui::ComputedNode*, With<ChatLogText>> logs,
                        ResMut<ChatPinned> pinned) {
    // The wheel is read before the log is looked up, so motion made while there is no log is not
    // applied later.
    std::vector<float> amounts;
    for (const MouseWheel& w : wheel.read()) {
        amounts.push_back(w.y);
    }
    auto log = logs.single();
    if (!log) {
        return;
    }
    Mut<ui::ScrollPosition>& scroll = std::get<0>(*log);
    const LogExtent extent = extent_of(std::get<1>(*log));
    const bool open = flags->chat_open;
    const ChatScroll before{scroll.get().offset_y, pinned.get().pinned};
    const ChatScroll after = chat_scroll_step(before, chat_scroll_max(extent.view, extent.content),
                                              open && pointer_over_chat(boxes), open, amounts);
    // A NaN offset compares unequal to everything, so its finite replacement is written too.
    if (after.y != before.y) {
        scroll->offset_y = after.y;
    }
    if (after.pinned != before.pinned) {
        pinned->pinned = after.pinned;
    }
}

// The crossed With and Without filters keep the two `Mut<Node>` queries from matching the same
// entity.
void chat_scrollbar_system(
    Res<HudFlags> flags, ChatBoxes boxes,
    Query<const ui::ScrollPosition&, const ui::ComputedNode*, With<ChatLogText>> logs,
    Query<Mut<Node>, const ui::ComputedNode*, With<ChatScrollTrack>, Without<ChatScrollThumb>> tracks,
    Query<Mut<Node>, With<ChatScrollThumb>, Without<ChatScrollTrack>> thumbs) {
    auto track = tracks.single();
    auto thumb = thumbs.single();
    if (!track || !thumb) {
        return;
    }
    const auto log = logs.single();
    const LogExtent extent = log ? extent_of(std::get<1>(*log)) : LogExtent{};
    Mut<Node>& track_node = std::get<0>(*track);
    // `shown` includes `log`, which is what makes the dereference of `log` further down valid.
    const bool shown = log && flags->chat_open && pointer_over_chat(boxes) &&
                       chat_log_overflows(extent.view, extent.content);
    const Display display = shown ? Display::Flex : Display::None;
    if (track_node.get().display != display) {
        track_node->display = display;
    }
    if (!shown) {
        return;
    }
    const ui::ComputedNode* track_computed = std::get<1>(*track);
    // A track without a layout counts as 0 px high, and the thumb then gets top 0 and height 0.
    const float track_height = track_computed ? track_computed->rect.height : 0.0f;
    const ThumbPlace place =
        chat_thumb_place(std::get<0>(*log).offset_y, extent.view, extent.content, track_height);
    Mut<Node>& thumb_node = std::get<0>(*thumb);
    set_val(thumb_node, &Node::top, px(place.top));
    set_val(thumb_node, &Node::height, px(place.height));
}

} // namespace velmora::client
