#pragma once

#include <cstdint>
#include <string>

namespace velmora::rules {

// 1 silver = 100 copper, 1 gold = 100 silver.
struct CoinSplit {
    std::int64_t gold = 0;
    std::int64_t silver = 0;
    std::int64_t copper = 0;

    friend bool operator==(const CoinSplit&, const CoinSplit&) = default;
};

// A copper amount as gold, silver and copper; a negative amount counts as 0.
[[nodiscard]] CoinSplit split_coins(std::int64_t copper);

// "1g 2s 3c" style text, leaving out zero parts but never empty ("0c"); negative counts as 0.
[[nodiscard]] std::string format_coins(std::int64_t copper);

} // namespace velmora::rules
