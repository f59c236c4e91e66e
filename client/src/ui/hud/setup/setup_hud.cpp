/*
 * Builds the HUD when play begins and puts its per-play state back when play ends. setup_hud makes
 * two separate full-screen trees, the label layer and the HUD root, both tagged GameEntity.
 * teardown_hud despawns none of their nodes itself; it resets the resources that would otherwise
 * carry old state, or ids of nodes that are gone, into the next visit.
 */
#include "ui/hud/setup/setup_hud.hpp"

#include "ui/hud/actionbar/actionbar.hpp"
#include "ui/hud/actionbar/gather_bar.hpp"
#include "ui/hud/doll/paperdoll_systems.hpp"
#include "ui/hud/hud_markers.hpp"
#include "ui/hud/setup/hud_layout.hpp"
#include "world/game_entity.hpp"

namespace velmora::client {

void setup_hud(Commands commands) {
    commands.spawn(Node{.position = PositionType::Absolute,
                        .left = px(0),
                        .top = px(0),
                        .width = percent(100),
                        .height = percent(100)},
                   GlobalZIndex{WORLD_LABEL_Z}, ui::PointerTransparent{}, WorldLabelLayer{}, GameEntity{});
    // The id can be used right away, so the builders below can hang their parts on the root within
    // the same call.
    const Entity root =
        commands
            .spawn(Node{.position = PositionType::Absolute, .width = percent(100), .height = percent(100)},
                   HudRoot{}, GameEntity{})
            .id();
    spawn_own_plate(commands, root);
    spawn_target_plate(commands, root);
    spawn_chat_box(commands, root);
    spawn_held_item_visual(commands, root);
    spawn_chat_bar(commands, root);
    spawn_circle_buttons(commands, root);
    spawn_fps_text(commands, root);
    spawn_tool_buttons(commands, root);
    spawn_gather_bar(commands, root);
    spawn_action_bar(commands, root);
    spawn_tooltip(commands, root);
}

void teardown_hud(ResMut<HudFlags> flags, ResMut<HeldItem> held, ResMut<AdminState> admin,
                  ResMut<ChatLog> chat, ResMut<CurrentTarget> target, ResMut<KeyboardCaptured> captured,
                  ResMut<TextFocus> focus, ResMut<WorldLabels> labels, ResMut<PaperdollStage> doll,
                  Opt<ResMut<Renderer>> renderer) {
    *flags = HudFlags{};
    *admin = AdminState{};
    held->clear();
    chat->lines.clear();
    *target = CurrentTarget{};
    *captured = KeyboardCaptured{};
    focus->field.reset();
    // The renderer is optional, and without one a null pointer is passed. The double dereference
    // goes through the optional first, then through the resource handle.
    reset_paperdoll_stage(*doll, renderer ? &**renderer : nullptr);
    labels->by_figure.clear(); // its nodes go with the label layer
}

} // namespace velmora::client
