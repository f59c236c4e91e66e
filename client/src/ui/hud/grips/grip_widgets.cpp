/*
 * Builds the node trees of the grip editors and returns handles to the parts that callers must
 * extend. Buttons are spawned here without any action of their own; a caller gives them meaning by
 * adding components to the returned nodes. Later text updates go through set_text_if_neq or, for
 * the status line, through its CopyStatusLine marker.
 */
#include "ui/hud/grips/grip_widgets.hpp"

#include "state/blocks_clicks.hpp"
#include "ui/hud/grips/grip_copy.hpp"
#include "ui/hud/hud_palette.hpp"

#include <utility>

namespace velmora::client {
namespace {

constexpr Rgba ROW_LABEL{0.95f, 0.95f, 0.95f, 0.65f};
constexpr float BUTTON_RADIUS = 4;

// The returned handle is the button itself, not its label child, because the button carries the
// Interaction that a caller's system reads.
EntityCommands spawn_nudge_button(EntityCommands& row, const char* label) {
    EntityCommands button =
        row.spawn_child(Node{.justify_content = Justify::Center,
                             .align_items = Align::Center,
                             .width = px(26),
                             .height = px(24)},
                        BorderRadius::all(BUTTON_RADIUS), BackgroundColor{hud_palette::button},
                        BlocksClicks{}, Interaction::None);
    button.spawn_child(Node{}, Text{label, 15, hud_palette::text});
    return button;
}

// Two outlined 9 x 9 squares in a 14 x 14 box, the second 4 px right of and below the first.
void spawn_copy_glyph(EntityCommands& button) {
    EntityCommands box = button.spawn_child(Node{.width = px(14), .height = px(14)});
    // The second square ends at 4 + 9 = 13 px, so the pair fits the 14 px box. Absolute positions
    // let the squares overlap instead of being laid out side by side.
    for (const float offset : {0.0f, 4.0f}) {
        box.spawn_child(Node{.position = PositionType::Absolute,
                             .left = px(offset),
                             .top = px(offset),
                             .width = px(9),
                             .height = px(9),
                             .border = Edges::all(px(1))},
                        BorderColor{hud_palette::text});
    }
}

} // namespace

EntityCommands spawn_text_button(EntityCommands& parent, std::string label, float font_size, Edges padding,
                                 Rgba background) {
    EntityCommands button = parent.spawn_child(
        Node{.justify_content = Justify::Center, .align_items = Align::Center, .padding = padding},
        BorderRadius::all(BUTTON_RADIUS), BackgroundColor{background}, BlocksClicks{}, Interaction::None);
    button.spawn_child(Node{}, Text{std::move(label), font_size, hud_palette::text});
    return button;
}

GripRowNodes spawn_grip_row(EntityCommands& page, GripField field, std::string value) {
    EntityCommands row =
        page.spawn_child(Node{.align_items = Align::Center, .width = percent(100), .column_gap = px(6)});
    row.spawn_child(Node{.width = px(58)}, Text{std::string(grip_row_label(field)), 13, ROW_LABEL});
    EntityCommands minus = spawn_nudge_button(row, "-");
    // The fixed width keeps the plus button in place when the text changes length, for example
    // from "+0.95" to "+10.05".
    EntityCommands value_node =
        row.spawn_child(Node{.width = px(56)}, Text{std::move(value), 13, hud_palette::text});
    EntityCommands plus = spawn_nudge_button(row, "+");
    return {minus, value_node, plus};
}

GripButtonNodes spawn_reset_copy_row(EntityCommands& page) {
    EntityCommands row = page.spawn_child(Node{.align_self = Align::Start, .column_gap = px(6)});
    const Edges padding = Edges::axes(px(12), px(5));
    EntityCommands reset = spawn_text_button(row, "Reset", 13, padding, hud_palette::button);
    // Assembled here instead of by spawn_text_button because a glyph precedes the label; the
    // shared padding and radius keep it matched to Reset.
    EntityCommands copy =
        row.spawn_child(Node{.align_items = Align::Center, .padding = padding, .column_gap = px(6)},
                        BorderRadius::all(BUTTON_RADIUS), BackgroundColor{hud_palette::button},
                        BlocksClicks{}, Interaction::None);
    spawn_copy_glyph(copy);
    copy.spawn_child(Node{}, Text{"Copy", 13, hud_palette::text});
    return {reset, copy};
}

// The comparison reads through get(), since access through the arrow would mark the text as
// changed even when it stays the same.
void set_text_if_neq(Mut<Text>& shown, std::string text) {
    if (shown.get().text != text) {
        shown->text = std::move(text);
    }
}

void spawn_copy_status(EntityCommands& page, WindowKind window) {
    // Starts empty and is found later by its window value, so show_copy_status can fill it without
    // the caller keeping a handle.
    page.spawn_child(Node{}, Text{"", 12, colours::notice}, CopyStatusLine{window});
}

} // namespace velmora::client
