/*
 * Splits copper into coin units and prints the non-zero ones, leaving the clamp of negative
 * amounts to the split.
 */
#include "rules/money.hpp"

namespace velmora::rules {

CoinSplit split_coins(std::int64_t copper) {
    const std::int64_t n = copper < 0 ? 0 : copper;
    // 12345 gives 1 gold, 23 silver and 45 copper.
    return {n / 10000, (n % 10000) / 100, n % 100};
}

std::string format_coins(std::int64_t copper) {
    const CoinSplit split = split_coins(copper);
    std::string text;
    const auto add = [&text](std::int64_t value, char unit) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(value);
        text += unit;
    };
    if (split.gold > 0) {
        add(split.gold, 'g');
    }
    if (split.silver > 0) {
        add(split.silver, 's');
    }
    // 10000 prints "1g", while 0 reaches here with no text and prints "0c".
    if (split.copper != 0 || text.empty()) {
        add(split.copper, 'c');
    }
    return text;
}

} // namespace velmora::rules
