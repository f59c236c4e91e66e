#pragma once
// The vendor's offer order and price texts, apart from the nodes that show them.
#include "proto/records.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace velmora::client {

// The buyable offers in shop order (bread first, then other goods, then gear by slot; equal keys
// keep their order), at most `limit` of them.
[[nodiscard]] std::vector<const proto::StockEntry*> sorted_offers(std::span<const proto::StockEntry> stock,
                                                                  std::size_t limit);

// The short price in a stock cell: the money text, or the cost items as "2L+1S" when there are any.
// Both price texts show the first 8 cost items at most, each name cut like every shown name.
[[nodiscard]] std::string stock_price_label(const proto::StockEntry& entry);

// The price line of a stock cell's tooltip: "Cost : 2s 50c" or "Cost : 2x Log + 1x Stone".
[[nodiscard]] std::string stock_cost_line(const proto::StockEntry& entry);

} // namespace velmora::client
