/*
 * Appends an icon and a number for each coin type to a row owned by the caller. One index walks
 * the item names, the counts and the margins together, so all three must keep the order gold,
 * silver, copper.
 */
#include "ui/hud/windows/coin_counts.hpp"

#include "ui/hud/hud_palette.hpp"
#include "ui/hud/icon_paths.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <string>

namespace velmora::client {

namespace {

constexpr float COUNT_FONT = 13;
constexpr std::array<const char*, 3> COIN_ITEMS{"GoldCoin", "SilverCoin", "CopperCoin"};

} // namespace

void spawn_coin_counts(EntityCommands& row, const rules::CoinSplit& coins, float icon_size,
                       const std::array<float, 3>& margins_right) {
    const std::array<std::int64_t, 3> counts{coins.gold, coins.silver, coins.copper};
    for (std::size_t i = 0; i < counts.size(); ++i) {
        row.spawn_child(Node{.width = px(icon_size), .height = px(icon_size)}, ImageNode{},
                        IconPath{item_icon_path(COIN_ITEMS[i])});
        // The margin sits on the number, not the icon, so it separates one coin type from the
        // next.
        row.spawn_child(Node{.margin = Edges{.right = px(margins_right[i])}},
                        Text{std::to_string(counts[i]), COUNT_FONT, hud_palette::text});
    }
}

} // namespace velmora::client
