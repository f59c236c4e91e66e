#pragma once

#include "world/weapon/gear_components.hpp"
#include "world/weapon/worn_mounts.hpp"

#include <velmora/app/app.hpp>
#include <velmora/ecs/hierarchy.hpp>
#include <velmora/scene/transform.hpp>

#include <string_view>

namespace velmora::client {

// Whether `name` contains '_' followed by `letter` ('l' or 'r'; case-sensitive).
[[nodiscard]] bool name_has_side_marker(std::string_view name, char letter);

// What happens to one scene node of a worn piece: dropped (with everything under it), or kept
// with the inherited flag its children get.
struct PruneStep {
    bool drop = false;
    bool children_inherit = false;
};

// The decision for a node named `name` (null: unnamed) on a mount of `side`. `inherited`: the
// node lies under a kept node marked for that side; `child_mark`: a direct child is marked for
// the mount's side (only Left and Right mounts look at it).
[[nodiscard]] PruneStep prune_step(MountSide side, const std::string* name, bool inherited, bool child_mark);

// Cuts each worn piece on a paired mount down to the parts its side shows, once, in the first
// frame its scene exists: nodes of the other side, and on the middle mount every marked node,
// are despawned with their descendants.
void worn_prune_system(Commands commands, Query<Entity, Mut<WornPiece>> pieces,
                       Query<const Children&> children, Query<const Name&> names);

} // namespace velmora::client
