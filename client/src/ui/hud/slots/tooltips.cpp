/*
 * Picks one tooltip text per frame from the hovered nodes and shows it in a single box that
 * follows the cursor. The system asks tooltip_for for the text, which comes from item_text or from
 * the node's fixed text. Without a text or a cursor position the box is hidden.
 */
#include "ui/hud/slots/tooltips.hpp"

#include "rules/item_def.hpp"
#include "rules/item_text.hpp"
#include "ui/hud/hud_cursor.hpp"
#include "ui/hud/shown_text.hpp"

namespace velmora::client {

namespace {

constexpr float TOOLTIP_OFFSET = 14;

std::optional<std::string> item_text(const TooltipItem& item, bool detailed) {
    const rules::ItemDef* def = rules::item_def(item.item_name);
    // An unknown item gives no text at all, so its extra line is dropped too.
    if (def == nullptr) {
        return std::nullopt;
    }
    std::string text = rules::item_tooltip(*def, detailed);
    if (!item.extra.empty()) {
        text += '\n';
        text += shown_tooltip_line(item.extra); // built from server data: a price list, say
    }
    return text;
}

} // namespace

std::optional<std::string> tooltip_for(const TooltipSources& sources, bool detailed) {
    bool chosen = false;
    std::optional<std::string> text;
    sources.each([&](const Interaction& interaction, const TooltipText* fixed, const TooltipItem* item) {
        if (chosen || interaction == Interaction::None || (fixed == nullptr && item == nullptr)) {
            return;
        }
        // Set even when the item then yields no text; testing `text` instead would let a second
        // hovered node supply the tooltip.
        chosen = true;
        text = item != nullptr ? item_text(*item, detailed) : std::optional<std::string>(fixed->text);
    });
    return text;
}

void tooltip_system(TooltipSources sources, Query<Mut<Node>, With<TooltipRoot>> roots,
                    Query<Mut<Text>, With<TooltipBox>> boxes, Res<HeldItem> held,
                    Res<ButtonInput<KeyCode>> keys, Res<Window> window) {
    auto root = roots.single();
    if (!root) {
        return;
    }
    auto& [node] = *root;
    const std::optional<std::string> text =
        held->stack ? std::nullopt : tooltip_for(sources, keys->pressed(KeyCode::Tab));
    const std::optional<LogicalPoint> cursor = cursor_in_window(*window);
    if (!text || !cursor) {
        if (node.get().display != Display::None) {
            node->display = Display::None;
        }
        return;
    }
    const Val left = px(cursor->x + TOOLTIP_OFFSET);
    const Val top = px(cursor->y + TOOLTIP_OFFSET);
    // A cursor at (100, 40) puts the box at (114, 54). Comparing first keeps a still cursor from
    // rewriting the node every frame.
    if (!(node.get().left == left) || !(node.get().top == top) || node.get().display != Display::Flex) {
        node->left = left;
        node->top = top;
        node->display = Display::Flex;
    }
    for (Mut<Text> box : boxes) {
        if (box.get().text != *text) {
            box->text = *text;
        }
        break; // the first box only
    }
}

} // namespace velmora::client
