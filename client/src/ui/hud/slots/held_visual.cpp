/*
 * Draws the held stack at the cursor in two independent steps: one moves the visual's node, the
 * other shows or hides it and swaps its icon. Both act on entities marked HeldItemVisual, and only
 * the second reads HeldItem. It remembers the last item name so that the icon is inserted on a
 * change of item, not on every run.
 */
#include "ui/hud/slots/held_visual.hpp"

#include "rules/item_def.hpp"
#include "ui/hud/hud_cursor.hpp"
#include "ui/hud/icon_paths.hpp"

namespace velmora::client {

namespace {

constexpr float HELD_OFFSET = 6;

void set_display(Mut<Node>& node, Display display) {
    if (node.get().display != display) {
        node->display = display;
    }
}

} // namespace

void held_item_follow(Query<Mut<Node>, With<HeldItemVisual>> visuals, Res<Window> window) {
    const std::optional<LogicalPoint> cursor = cursor_in_window(*window);
    if (!cursor) {
        return;
    }
    const Val left = px(cursor->x + HELD_OFFSET);
    const Val top = px(cursor->y + HELD_OFFSET);
    visuals.each([&](Mut<Node> node) {
        if (!(node.get().left == left) || !(node.get().top == top)) {
            node->left = left;
            node->top = top;
        }
    });
}

void held_item_visual(Query<Entity, Mut<Node>, With<HeldItemVisual>> visuals, Res<HeldItem> held,
                      Local<std::optional<std::string>> shown_item, Commands commands) {
    auto visual = visuals.single();
    if (!visual) {
        return;
    }
    auto& [entity, node] = *visual;
    if (!held->stack) {
        set_display(node, Display::None);
        // Forgetting the name makes the next pick-up insert the icon again, even for the same
        // item.
        shown_item->reset();
        return;
    }
    set_display(node, Display::Flex);
    const std::string& name = held->stack->name;
    if (*shown_item == name) {
        return;
    }
    *shown_item = name;
    if (const rules::ItemDef* def = rules::item_def(name)) {
        commands.entity(entity).insert(IconPath{item_icon_path(def->icon)});
    }
}

} // namespace velmora::client
