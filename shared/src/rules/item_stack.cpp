/*
 * Fills a stack record with the kind text and stack size from the item table and the name and
 * amount from the caller; the amount is stored as given, not limited to the stack size.
 */
#include "rules/item_stack.hpp"

#include "rules/item_def.hpp"

#include <string>

namespace velmora::rules {

std::optional<proto::ItemStack> make_item_stack(std::string_view item_name, std::int32_t amount) {
    const ItemDef* def = item_def(item_name);
    if (def == nullptr) {
        return std::nullopt;
    }
    proto::ItemStack stack;
    stack.name = std::string(item_name);
    stack.type = std::string(kind_text(def->kind));
    stack.amount = amount;
    stack.stack_size = def->stack_size;
    return stack;
}

} // namespace velmora::rules
