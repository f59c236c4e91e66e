/*
 * Spawns the info page as a tree of UI nodes: the tab's entry list on the left, and the selected
 * entry's preview, title, facts and note on the right. The Models tab is handed to its own builder
 * instead. Nothing here reacts to input; the buttons carry components that update_info queries for
 * clicks. Colours and texts are fixed when spawned, so a change of selection shows up by building
 * the page again.
 */
#include "ui/screens/info/info_page.hpp"

#include "ui/screens/info/info_entries.hpp"
#include "ui/screens/info/info_page_text.hpp"
#include "ui/screens/info/models_page.hpp"
#include "ui/widgets/kit.hpp"

#include <numbers>

namespace velmora::client {
namespace {

// An eighth of a turn, 45 degrees, in radians.
constexpr float ROTATE_STEP = std::numbers::pi_v<float> / 4;

// The same near-white at different strengths: a lower alpha makes a less prominent text.
constexpr Rgba dim(float alpha) {
    return Rgba{0.95f, 0.95f, 0.95f, alpha};
}

void spawn_entry_list(Commands& commands, Entity row, const InfoState& info) {
    const Entity list =
        commands.entity(row)
            .spawn_child(
                Node{.direction = FlexDirection::Column, .margin = {.right = px(20)}, .row_gap = px(6)})
            .id();
    for (const InfoEntry& entry : tab_entries(info.tab)) {
        // Whole entries are compared, which is why the selected entry has to be settled before the
        // page is built. The highlight needs no later update, because the entry is part of the
        // page key and a new selection rebuilds the list.
        const Rgba background = entry == info.entry ? colours::selected : colours::button_rest;
        // The button holds the entry itself, so a click can assign it as the selection without
        // looking up a list index.
        EntityCommands button = commands.entity(list).spawn_child(
            Node{.justify_content = Justify::Center,
                 .align_items = Align::Center,
                 .width = px(170),
                 .height = px(34)},
            BorderRadius::all(5), BackgroundColor{background}, Interaction::None, InfoEntryButton{entry});
        button.spawn_child(Node{}, Text{entry_display_name(entry), 14, colours::text});
    }
}

// The step is a signed angle that update_info adds to the current turn, or to the browser's yaw on
// the Models tab. The two buttons differ only in label and sign.
void spawn_rotate_button(Commands& commands, Entity parent, const char* label, float step) {
    EntityCommands button =
        commands.entity(parent).spawn_child(Node{.justify_content = Justify::Center,
                                                 .align_items = Align::Center,
                                                 .width = px(30),
                                                 .height = px(30)},
                                            BorderRadius::all(15), BackgroundColor{colours::button_rest},
                                            Interaction::None, InfoRotateButton{step});
    button.spawn_child(Node{}, Text{label, 16, colours::text});
}

void spawn_preview_row(Commands& commands, Entity column, const InfoStage& stage) {
    const Entity row =
        commands.entity(column).spawn_child(Node{.align_items = Align::Center, .column_gap = px(8)}).id();
    spawn_rotate_button(commands, row, "<", ROTATE_STEP);
    // Without an image the slot keeps its place and shows nothing.
    commands.entity(row).spawn_child(Node{.width = px(INFO_PREVIEW_SIZE), .height = px(INFO_PREVIEW_SIZE)},
                                     ImageNode{stage.image.value_or(render::ImageHandle{}), {}});
    spawn_rotate_button(commands, row, ">", -ROTATE_STEP);
}

void spawn_fact_row(Commands& commands, Entity column, const PageRow& row) {
    // A heading is a single text. Other rows put label and value at opposite ends of a 300 px
    // line; with an empty label, as in the loot rows, the value still sits at the right end.
    if (row.value.empty()) {
        spawn_text(commands, column, row.label, 13, dim(0.55f));
        return;
    }
    EntityCommands line =
        commands.entity(column).spawn_child(Node{.justify_content = Justify::SpaceBetween, .width = px(300)});
    line.spawn_child(Node{}, Text{row.label, 13, dim(0.65f)});
    line.spawn_child(Node{}, Text{row.value, 13, colours::text});
}

void spawn_entry_column(Commands& commands, Entity row, const InfoState& info, const InfoStage& stage) {
    const Entity column =
        commands.entity(row)
            .spawn_child(Node{.direction = FlexDirection::Column, .width = px(320), .row_gap = px(8)})
            .id();
    // The column is already spawned at this point, so with nothing selected it stays beside the
    // list as an empty column.
    if (info.entry.kind == InfoEntryKind::None) {
        return;
    }
    spawn_preview_row(commands, column, stage);
    spawn_text(commands, column, entry_display_name(info.entry), 20, colours::text);
    const EntryPage page = entry_page(info.entry);
    for (const PageRow& fact : page.rows) {
        spawn_fact_row(commands, column, fact);
    }
    if (!page.note.empty()) {
        spawn_text(commands, column, page.note, 12, dim(0.5f));
    }
}

} // namespace

void build_info_page(Commands& commands, Entity content, const InfoState& info, const InfoStage& stage,
                     const ModelBrowser& browser, std::string_view filter_lower) {
    // The Models tab builds its own layout, so the row below must not be spawned for it.
    if (info.tab == InfoTab::Models) {
        build_models_page(commands, content, info, stage, browser, filter_lower);
        return;
    }
    const Entity row = commands.entity(content).spawn_child(Node{.align_items = Align::Start}).id();
    spawn_entry_list(commands, row, info);
    spawn_entry_column(commands, row, info, stage);
}

} // namespace velmora::client
