/*
 * Turns a vendor's stock list into ordered offers and price texts. sorted_offers filters, sorts
 * and then cuts the list, while the two text functions choose between coins and cost items. Both
 * take their items from shown_cost_items, so cell and tooltip stop at the same item. The offers
 * point into the caller's stock, which must outlive them unchanged.
 */
#include "ui/hud/windows/vendor_prices.hpp"

#include "rules/item_def.hpp"
#include "rules/item_rules.hpp"
#include "rules/money.hpp"
#include "ui/hud/shown_text.hpp"
#include "ui/widgets/utf8_text.hpp"

#include <algorithm>

namespace velmora::client {

namespace {

// Most cost items a price shows. A price asks for one or two; the server's list has no bound, and
// its pieces beyond these would not fit the cell or the tooltip anyway.
constexpr std::size_t MAX_SHOWN_COST_ITEMS = 8;

// The span views the entry's own list, so it is valid only as long as the entry.
std::span<const std::pair<std::string, std::int32_t>> shown_cost_items(const proto::StockEntry& entry) {
    return std::span(entry.cost_items).first(std::min(entry.cost_items.size(), MAX_SHOWN_COST_ITEMS));
}

// The first character of a name, whole: a multi-byte character is not cut in two.
std::string first_character(std::string_view name) {
    // An unnamed cost item still shows next to its count, as "2?".
    if (name.empty()) {
        return "?";
    }
    const std::size_t length = utf8_char_length(name, 0);
    // A length of 0 is raised to one byte, so the conversion gets something to work on.
    return utf8_lossy(name.substr(0, length == 0 ? 1 : length));
}

std::string_view display_name(const std::string& item_name) {
    const rules::ItemDef* def = rules::item_def(item_name);
    return def != nullptr ? std::string_view(def->display_name) : shown_name(item_name);
}

} // namespace

std::vector<const proto::StockEntry*> sorted_offers(std::span<const proto::StockEntry> stock,
                                                    std::size_t limit) {
    struct Keyed {
        std::int32_t key;
        const proto::StockEntry* entry;
    };
    std::vector<Keyed> keyed;
    for (const proto::StockEntry& entry : stock) {
        // Filtering comes before the limit, so entries that cannot be bought take no place from
        // those that can.
        if (entry.buyable) {
            keyed.push_back({rules::item_sort_key(entry.item_name), &entry});
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::vector<const proto::StockEntry*> offers;
    // Cutting after the sort drops the offers with the highest keys, not those the server listed
    // last.
    for (std::size_t i = 0; i < keyed.size() && i < limit; ++i) {
        offers.push_back(keyed[i].entry);
    }
    return offers;
}

std::string stock_price_label(const proto::StockEntry& entry) {
    // Cost items take precedence: as soon as there is one, cost_copper is not shown. The tooltip
    // line follows the same rule.
    if (entry.cost_items.empty()) {
        return rules::format_coins(entry.cost_copper);
    }
    std::string label;
    for (const auto& [name, count] : shown_cost_items(entry)) {
        if (!label.empty()) {
            label += '+';
        }
        label += std::to_string(count) + first_character(name);
    }
    return label;
}

std::string stock_cost_line(const proto::StockEntry& entry) {
    if (entry.cost_items.empty()) {
        return "Cost : " + rules::format_coins(entry.cost_copper);
    }
    std::string pieces;
    for (const auto& [name, count] : shown_cost_items(entry)) {
        if (!pieces.empty()) {
            pieces += " + ";
        }
        pieces += std::to_string(count) + "x ";
        pieces += display_name(name);
    }
    return "Cost : " + pieces;
}

} // namespace velmora::client
