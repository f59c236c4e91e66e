#pragma once
// The always-visible status of the play screen: the own plate, the target plate and the frame
// counter, written into the nodes the HUD layout built.
#include "state/state.hpp"
#include "ui/hud/hud_markers.hpp"
#include "ui/hud/plates/fps_counter.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>
#include <velmora/app/time.hpp>
#include <velmora/platform/input.hpp>

namespace velmora::client {

// The own character's name and level, health and experience bars, food-buff countdown and buff icons,
// from the latest snapshot; nothing changes while the snapshot lacks the own character.
void update_player_plate(Res<WorldState> world, Res<Session> session,
                         Query<Mut<Text>, With<PlayerPlateText>> names,
                         Query<Mut<Text>, With<PlayerBuffText>> buff_texts,
                         Query<Mut<Node>, With<PlayerHpBar>> hp_bars,
                         Query<Mut<Node>, With<PlayerXpBar>> xp_bars,
                         Query<Mut<Node>, With<BuffIconBread>> bread_icons,
                         Query<Mut<Node>, With<BuffIconCampfire>> campfire_icons);

// Shows the selected target's name and health bar, or hides the plate when nothing resolvable is
// selected (the old text stays in the hidden node).
void update_target_plate(Res<WorldState> world, Res<CurrentTarget> target,
                         Query<Mut<Node>, With<TargetPlate>> plates,
                         Query<Mut<Text>, With<TargetPlateText>> names,
                         Query<Mut<Node>, With<TargetHpBarBg>> bar_tracks,
                         Query<Mut<Node>, With<TargetHpBar>> bars);

// Cycles `FpsMode` on F1 and shows the frame rate (and frame time) averaged over two seconds. No
// time is counted in frames without a counter node.
void fps_overlay(Res<ButtonInput<KeyCode>> keys, Res<Time> time, ResMut<FpsMode> mode,
                 Query<Mut<Text>, With<FpsText>> texts, Local<FpsAverage> average);

// Registers the plates, the frame counter and the world labels in `FrameSet::Hud` while the Game
// state lasts.
void add_plates_systems(App& app);

} // namespace velmora::client
