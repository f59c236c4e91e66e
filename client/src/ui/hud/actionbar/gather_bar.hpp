#pragma once
// The gather bar: a strip above the action bar that shows a running gather with its fill and
// percentage, hidden while nothing is gathered.
#include "state/state.hpp"
#include "ui/hud/hud_markers.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>

namespace velmora::client {

// Spawns the centred row with the (hidden) bar, its fill and its label under `root`.
void spawn_gather_bar(Commands& commands, Entity root);

// Shows the bar while `GatherProgress` holds a gather, with the fill and label of its progress on the
// monotonic clock the gather's start was taken with; hides it otherwise. Written every frame.
void gather_bar_system(Res<GatherProgress> progress, Query<Mut<Node>, With<GatherBar>> bars,
                       Query<Mut<Node>, With<GatherBarFill>> fills,
                       Query<Mut<Node>, Mut<Text>, With<GatherBarLabel>> labels);

} // namespace velmora::client
