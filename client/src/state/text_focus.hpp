#pragma once

#include <velmora/ecs/entity.hpp>

#include <optional>

namespace velmora::client {

// The text field that has the keyboard, if any.
struct TextFocus {
    std::optional<Entity> field;
};

} // namespace velmora::client
