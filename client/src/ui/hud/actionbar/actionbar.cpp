/*
 * Builds the action bar and keeps its one working slot alive. Spawning tags the first slot and its
 * picture with marker components, and the two systems find them through those markers: one copies
 * the main-hand item's icon path into the picture, the other turns a press into an attack message.
 */
#include "ui/hud/actionbar/actionbar.hpp"

#include "rules/equipment.hpp"
#include "state/blocks_clicks.hpp"
#include "ui/hud/hud_palette.hpp"

namespace velmora::client {

namespace {

constexpr int SLOT_COUNT = 5;

Node slot_node() {
    return Node{.justify_content = Justify::Center,
                .align_items = Align::Center,
                .width = px(40),
                .height = px(40),
                .border = Edges::all(px(1))};
}

} // namespace

void spawn_action_bar(Commands& commands, Entity root) {
    // Left and right are both 0, so the row spans the whole root and centring its content centres
    // the slots at any window width.
    EntityCommands row = commands.entity(root).spawn_child(Node{.position = PositionType::Absolute,
                                                                .justify_content = Justify::Center,
                                                                .left = px(0),
                                                                .right = px(0),
                                                                .bottom = px(6),
                                                                .column_gap = px(6)});
    for (int i = 0; i < SLOT_COUNT; ++i) {
        EntityCommands slot = row.spawn_child(slot_node(), BackgroundColor{hud_palette::slot},
                                              BorderColor{hud_palette::border});
        // Only slot 0 gets an interaction state and a picture; the other four are plain frames
        // that neither react to clicks nor block them.
        if (i == 0) {
            slot.insert(ActionbarAttack{}, BlocksClicks{}, Interaction::None,
                        TooltipText{"Auto Attack  [1]"});
            slot.spawn_child(Node{.width = px(30), .height = px(30)}, ImageNode{},
                             IconPath{item_icon_path(rules::kFistIcon)}, ActionbarIcon{});
        }
    }
}

void actionbar_icon_system(Res<PlayerData> player, Query<Mut<IconPath>, With<ActionbarIcon>> icons) {
    if (icons.empty()) {
        return;
    }
    const std::string wanted = item_icon_path(rules::main_hand_icon(player->equipment));
    icons.each([&](Mut<IconPath> icon) {
        // Compare through the read-only view first, so that the component is written, and marked
        // changed, only when the weapon's picture really differs.
        if (icon.get().path != wanted) {
            icon->path = wanted;
        }
    });
}

void actionbar_click_system(Query<const Interaction&, With<ActionbarAttack>, Changed<Interaction>> slots,
                            ResMut<NetClient> net) {
    // The `Changed` filter passes a slot only when its interaction state changes, so holding the
    // button down does not send again each frame.
    slots.each([&](const Interaction& interaction) {
        if (interaction == Interaction::Pressed) {
            (void)send_message(*net, proto::ClientMessage::AttackTarget{});
        }
    });
}

} // namespace velmora::client
