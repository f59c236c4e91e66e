#pragma once

#include <velmora/ecs/world.hpp>

#include <string_view>

namespace velmora {

// Computes `GlobalTransform` for every entity with a `Transform`, parents before children.
// Entities whose parent has no `Transform` count as roots.
void propagate_transforms(World& world);

// Computes `InheritedVisibility` for every entity with a `Visibility`. Entities without one
// pass their parent's outcome through to their children.
void propagate_visibility(World& world);

// The first descendant of `root` (depth first, children in order) whose `Name` is `name`;
// null when there is none. `root` itself is not searched.
[[nodiscard]] Entity find_named_descendant(const World& world, Entity root, std::string_view name);

} // namespace velmora
