#include "ui/hud/windows/item_cell.hpp"

#include "ui/hud/hud_palette.hpp"
#include "ui/hud/icon_paths.hpp"
#include "ui/hud/tooltip_text.hpp"

#include <utility>

namespace velmora::client {

namespace {

constexpr float CELL_SIZE = 40;
constexpr float CELL_BORDER = 1;
constexpr float ICON_SIZE = 30;
constexpr float COUNT_FONT = 12;
constexpr float PRICE_FONT = 10;
constexpr float LABEL_INSET = 2;
// A corner label is at most as wide as the cell's inside less its inset on both sides.
constexpr float LABEL_MAX_WIDTH = CELL_SIZE - 2 * CELL_BORDER - 2 * LABEL_INSET;
constexpr Rgba PRICE_TEXT{0.95f, 0.95f, 0.95f, 0.8f};

// A label in a bottom corner of the cell. It stays on one line and its node is no wider than the
// cell, so a long text is cut at the cell's edge instead of wrapping up over the picture.
void spawn_corner_label(EntityCommands& cell, std::string text, float font_size, Rgba colour,
                        CountCorner corner) {
    Node node{.position = PositionType::Absolute, .bottom = px(0), .max_width = px(LABEL_MAX_WIDTH)};
    if (corner == CountCorner::BottomLeft) {
        node.left = px(LABEL_INSET);
    } else {
        node.right = px(LABEL_INSET);
    }
    Text label{std::move(text), font_size, colour};
    label.wrap = ui::TextWrap::None;
    cell.spawn_child(node, std::move(label));
}

} // namespace

EntityCommands spawn_item_cell(EntityCommands& row) {
    return row.spawn_child(Node{.justify_content = Justify::Center,
                                .align_items = Align::Center,
                                .width = px(CELL_SIZE),
                                .height = px(CELL_SIZE),
                                .border = Edges::all(px(CELL_BORDER))},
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
        spawn_corner_label(cell, std::to_string(amount), COUNT_FONT, hud_palette::text, corner);
    }
    return def;
}

void fill_item_cell(EntityCommands& cell, const std::optional<proto::ItemStack>& stack) {
    if (stack) {
        fill_item_cell(cell, stack->name, stack->amount, {});
    }
}

void spawn_price_label(EntityCommands& cell, std::string price) {
    spawn_corner_label(cell, std::move(price), PRICE_FONT, PRICE_TEXT, CountCorner::BottomRight);
}

} // namespace velmora::client
