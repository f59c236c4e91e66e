/*
 * Recognises deeds by exact, case-sensitive name without consulting the item table, so a new deed
 * needs its own branch here.
 */
#include "rules/deed.hpp"

namespace velmora::rules {

std::uint8_t deed_kind(std::string_view item_name) {
    if (item_name == "House_Deed") {
        return 0;
    }
    if (item_name == "Chapel_Deed") {
        return 1;
    }
    if (item_name == "Tavern_Deed") {
        return 2;
    }
    return kNotADeed;
}

} // namespace velmora::rules
