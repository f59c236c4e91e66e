#pragma once

#include <velmora/ecs/entity.hpp>

#include <string>
#include <unordered_map>

namespace velmora::client {

// Held and worn gear state of a model whose bones carry gear; it starts with nothing found and
// nothing shown.
struct GearAttach {
    std::unordered_map<std::string, Entity> anchors;       // anchor name -> bone entity
    std::unordered_map<std::string, std::string> equipped; // slot name -> item shown; "" is none
    bool walked = false;                                   // the bones have been searched
};

} // namespace velmora::client
