/*
 * Both systems read the current frame's UI state and keep none of their own: one publishes whether
 * any click-blocking node is being interacted with, the other removes a press that landed on such
 * a node before world code can read it.
 */
#include "ui/hud/ui_hover.hpp"

#include "state/frame_sets.hpp"
#include "state/state.hpp"

#include <algorithm>

namespace velmora::client {

void ui_hover_system(Query<const ui::Interaction&, With<BlocksClicks>> nodes, ResMut<UiHovered> hovered) {
    bool over = false;
    nodes.each(
        [&](const ui::Interaction& interaction) { over = over || interaction != ui::Interaction::None; });
    // Written only when the value differs, so a resting pointer causes no write.
    hovered.set_if_neq(UiHovered{over});
}

void claim_hud_press(Query<Entity, With<BlocksClicks>> blockers, ResMut<ui::PointerInput> pointer) {
    const ui::PointerEdge* press = pointer.get().press();
    if (press == nullptr) {
        return;
    }
    // One marked node anywhere under the press is enough, even if others in the list are unmarked.
    const bool on_hud = std::any_of(press->under.begin(), press->under.end(),
                                    [&](Entity e) { return blockers.get(e).has_value(); });
    if (on_hud) {
        (void)pointer->take_press();
    }
}

void add_ui_hover_system(App& app) {
    configure_frame_sets(app);
    app.init_resource<UiHovered>().init_resource<ui::PointerInput>().add_systems(
        Update, VELMORA_SYSTEM(ui_hover_system), VELMORA_SYSTEM(claim_hud_press), in_state(AppState::Game),
        in_set(FrameSet::Input));
}

} // namespace velmora::client
