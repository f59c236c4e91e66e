#include "ui/hud/ui_hover.hpp"

#include "state/frame_sets.hpp"
#include "state/state.hpp"

namespace velmora::client {

void ui_hover_system(Query<const ui::Interaction&, With<BlocksClicks>> nodes, ResMut<UiHovered> hovered) {
    bool over = false;
    nodes.each(
        [&](const ui::Interaction& interaction) { over = over || interaction != ui::Interaction::None; });
    hovered.set_if_neq(UiHovered{over});
}

void add_ui_hover_system(App& app) {
    configure_frame_sets(app);
    app.init_resource<UiHovered>().add_systems(Update, VELMORA_SYSTEM(ui_hover_system),
                                               in_state(AppState::Game), in_set(FrameSet::Input));
}

} // namespace velmora::client
