#pragma once
// The Player window's paperdoll: the stage lives while the window is open, the model wears the own
// equipment, the window's image shows the stage, and the pointer turns, tilts and zooms the view.
#include "state/state.hpp"
#include "ui/hud/doll/paperdoll_stage.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/widgets/ui_nodes.hpp"
#include "world/weapon/gear_components.hpp"
#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/window.hpp>
#include <velmora/render/render_plugin.hpp>
#include <velmora/scene/transform.hpp>
#include <velmora/ui/pointer_input.hpp>

namespace velmora::client {

// Builds the stage when the Player window opens (once the world's assets exist), removes it with
// its image when the window closes, replaces the model when the own class changes, and places the
// camera from the view every frame.
void paperdoll_stage_system(Commands commands, Res<HudFlags> flags, Opt<Res<WorldAssets>> assets,
                            Res<WorldState> world, Res<Session> session, Res<PlayerData> player,
                            ResMut<PaperdollStage> stage, Opt<ResMut<Renderer>> renderer,
                            Query<Mut<Transform>, With<PaperdollEntity>> placed);

// Gives the model the own equipment whenever it differs from what the model was last given.
void paperdoll_equip_system(Res<PlayerData> player, ResMut<PaperdollStage> stage,
                            Query<Mut<PreviewEquipment>, With<PaperdollEntity>> models);

// Shows the stage image in every doll image node that does not show it yet.
void paperdoll_image_system(Res<PaperdollStage> stage, Query<Mut<ImageNode>, With<PaperdollImage>> images);

// Turns, tilts and zooms the view from drags that start on the doll image and from the wheel over it.
void paperdoll_drag_system(
    Opt<Res<Window>> window, Res<ui::PointerInput> input, MessageReader<MouseWheel> wheel,
    Query<Entity, const Interaction&, const RightInteraction*, With<PaperdollImage>> images,
    ResMut<PaperdollStage> stage);

// Forgets the stage and frees its image; the view stays. The entities are not despawned here: the
// world teardown removes them with every play-time entity.
void reset_paperdoll_stage(PaperdollStage& stage, Renderer* renderer);

// Creates `PaperdollStage` and adds the four systems to the HUD's frame set while in play.
void add_paperdoll_systems(App& app);

} // namespace velmora::client
