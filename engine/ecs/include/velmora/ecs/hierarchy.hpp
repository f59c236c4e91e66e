#pragma once

#include <velmora/ecs/entity.hpp>

#include <vector>

namespace velmora {

// The parent of an entity. Kept in step with the parent's `Children` by the world:
// change it only through `World::set_parent` / `remove_parent` or the matching commands.
struct Parent {
    Entity entity;
};

// The children of an entity, in the order they were attached.
struct Children {
    std::vector<Entity> entities;
};

} // namespace velmora
