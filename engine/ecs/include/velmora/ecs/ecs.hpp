#pragma once

// Everything a system author needs from the entity-component store.
#include <velmora/ecs/commands.hpp>
#include <velmora/ecs/entity.hpp>
#include <velmora/ecs/hierarchy.hpp>
#include <velmora/ecs/messages.hpp>
#include <velmora/ecs/query.hpp>
#include <velmora/ecs/resource.hpp>
#include <velmora/ecs/system.hpp>
#include <velmora/ecs/world.hpp>
