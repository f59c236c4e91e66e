#include "ui/hud/windows/item_cell.hpp"

#include "ui/hud/hud_palette.hpp"
#include "ui/hud/icon_paths.hpp"
#include "ui/hud/tooltip_text.hpp"

#include <utility>

namespace velmora::client {

namespace {

constexpr float CELL_SIZE = 40;
constexpr float ICON_SIZE = 30;
constexpr float COUNT_FONT = 12;
constexpr float PRICE_FONT = 10;
constexpr Rgba PRICE_TEXT{0.95f, 0.95f, 0.95f, 0.8f};

void spawn_count_label(EntityCommands& cell, std::int32_t amount, CountCorner corner) {
    Node node{.position = PositionType::Absolute, .bottom = px(0)};
    if (corner == CountCorner::BottomLeft) {
        node.left = px(2);
    } else {
        node.right = px(2);
    }
    cell.spawn_child(node, Text{std::to_string(amount), COUNT_FONT, hud_palette::text});
}

} // namespace

EntityCommands spawn_item_cell(EntityCommands& row) {
    return row.spawn_child(Node{.justify_content = Justify::Center,
                                .align_items = Align::Center,
                                .width = px(CELL_SIZE),
                                .height = px(CELL_SIZE),
                                .border = Edges::all(px(1))},
                           BackgroundColor{hud_palette::slot}, BorderColor{hud_palette::border},
                           Interaction::None, RightInteraction{});
}

const rules::ItemDef* fill_item_cell(EntityCommands& cell, std::string_view item_name, std::int32_t amount,
                                     std::string extra, CountCorner corner) {
    const rules::ItemDef* def = rules::item_def(item_name);
    if (def == nullptr) {
        return nullptr;
    }
    cell.insert(TooltipItem{std::string(item_name), std::move(extra)});
    cell.spawn_child(Node{.width = px(ICON_SIZE), .height = px(ICON_SIZE)}, ImageNode{},
                     IconPath{item_icon_path(def->icon)});
    if (corner != CountCorner::None && amount >= 2) {
        spawn_count_label(cell, amount, corner);
    }
    return def;
}

void fill_item_cell(EntityCommands& cell, const std::optional<proto::ItemStack>& stack) {
    if (stack) {
        fill_item_cell(cell, stack->name, stack->amount, {});
    }
}

void spawn_price_label(EntityCommands& cell, std::string price) {
    cell.spawn_child(Node{.position = PositionType::Absolute, .right = px(2), .bottom = px(0)},
                     Text{std::move(price), PRICE_FONT, PRICE_TEXT});
}

} // namespace velmora::client
