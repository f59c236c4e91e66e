#pragma once

#include <string>

namespace velmora::client {

// The tooltip a HUD node shows while the pointer is over it.
struct TooltipText {
    std::string text;
};

} // namespace velmora::client
