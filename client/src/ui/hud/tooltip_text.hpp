#pragma once

#include <string>

namespace velmora::client {

// The fixed tooltip a HUD node shows while the pointer is over it.
struct TooltipText {
    std::string text;
};

// The tooltip of an item cell: the item's description, with `extra` on its own line below when
// it is not empty.
struct TooltipItem {
    std::string item_name;
    std::string extra;
};

} // namespace velmora::client
