#pragma once
// The model browser's per-frame systems on the info screen: view input, its buttons, its labels,
// and the marking of files whose scene failed to load.
#include "ui/screens/info/info_state.hpp"
#include "ui/screens/info/model_browser.hpp"
#include "ui/screens/info/models_page.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/clipboard.hpp>
#include <velmora/platform/input.hpp>
#include <velmora/platform/window.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/ui/components.hpp>
#include <velmora/ui/pointer_input.hpp>

namespace velmora::client {

// On the Models tab: a left drag on the view orbits, a right drag pans, the wheel zooms over the
// view and scrolls over the list. A drag starts with a press on the view, moves from the press's
// place and goes on while its button is held, wherever the pointer is.
void info_model_view(Res<InfoState> info, ResMut<ModelBrowser> browser, Res<ui::PointerInput> pointer,
                     Res<Window> window, MessageReader<MouseWheel> wheel,
                     Query<Entity, const Interaction&, const RightInteraction*,
                           const ui::RelativeCursorPosition&, With<ModelViewImage>>
                         views,
                     Query<Mut<ui::ScrollPosition>, const ui::RelativeCursorPosition&,
                           const ui::ComputedNode*, With<ModelListScroll>>
                         lists);

// Nudges, resets, the spin toggle, Rescan and the copy buttons, once per click.
void info_model_buttons(
    Query<const Interaction&, const ModelNudge*, const ModelCopy*, Has<ModelReset>, Has<ModelViewReset>,
          Has<ModelSpinToggle>, Has<ModelRescan>, Changed<Interaction>>
        buttons,
    ResMut<ModelBrowser> browser, ResMut<InfoState> info, Opt<ResMut<Clipboard>> clipboard);

// Rewrites the value labels, the readout, the spin label and the list labels when the browser changed.
void info_model_labels(Res<ModelBrowser> browser, Query<Mut<Text>, const ModelValueLabel&> values,
                       Query<Mut<Text>, With<ModelReadout>> readouts,
                       Query<Mut<Text>, With<ModelSpinLabel>> spin_labels,
                       Query<Mut<Text>, const ModelListLabel&> list_labels);

// A model on the stage whose scene failed to load marks its file as failed; nothing else changes.
void note_failed_models(Query<const SceneRoot&, With<InfoStageEntity>> stage_models,
                        ResMut<ModelBrowser> browser);

} // namespace velmora::client
