/*
 * Builds the Models tab as a tree of entities from the current browser state. build_models_page
 * lays the file list beside the view column, and both ask selected_model with the same file count,
 * so the highlighted entry and the details shown agree. The code here only spawns: buttons and
 * changing labels carry components such as ModelNudge, ModelCopy or ModelValueLabel that say what
 * they stand for. The filter row is spawned on its own, apart from the page.
 */
#include "ui/screens/info/models_page.hpp"

#include "ui/widgets/kit.hpp"

#include <array>
#include <numbers>
#include <optional>

namespace velmora::client {

namespace {

constexpr Rgba LIST_BACKGROUND{0.15f, 0.15f, 0.18f, 1.0f};
constexpr Rgba GOLD{0.95f, 0.8f, 0.25f, 1.0f};
constexpr Rgba MISSING{0.9f, 0.3f, 0.3f, 0.8f};
// An eighth of a turn, so eight clicks on one arrow come full circle.
constexpr float ROTATE_STEP = std::numbers::pi_v<float> / 4;

constexpr Rgba dim(float alpha) {
    return Rgba{0.95f, 0.95f, 0.95f, alpha};
}

// A small button of the tab's controls with its label; the caller adds what it means.
EntityCommands spawn_small_button(Commands& commands, Entity parent, std::string label) {
    // Handing back the builder instead of the id lets the caller chain its marker on, as
    // spawn_controls does with ModelReset.
    EntityCommands button = commands.entity(parent).spawn_child(
        Node{.align_items = Align::Center, .padding = Edges::axes(px(10), px(4))}, BorderRadius::all(4),
        BackgroundColor{colours::button_rest}, Interaction::None);
    spawn_text(commands, button.id(), std::move(label), 12, colours::text);
    return button;
}

// Failure is tested first, so a suggested model that could not be loaded shows the failure colour
// and not gold.
Rgba list_label_colour(const ModelFile& file) {
    if (file.failed) {
        return MODEL_FAILED_COLOUR;
    }
    return is_suggested_model(file.path) ? GOLD : colours::text;
}

// Spawns one button for each file that passes the filter, or a single line of text when there is
// nothing to list. The filter text goes to model_matches_filter unchanged, so the caller has to
// pass it in the form that function expects.
void spawn_file_list(Commands& commands, Entity row, const InfoState& info, const ModelBrowser& browser,
                     std::string_view filter_lower) {
    // max_height lets a short list shrink to its entries, while a long one stops at 560 and
    // scrolls. The 4 px padding on both sides leaves 222 of the 230 px, enough for the 214 px
    // entries.
    const Entity list =
        commands.entity(row)
            .spawn_child(Node{.direction = FlexDirection::Column,
                              .overflow = ui::Overflow::Scroll,
                              .width = px(230),
                              .max_height = px(560),
                              .margin = {.right = px(16)},
                              .padding = Edges::all(px(4)),
                              .row_gap = px(4)},
                         BorderRadius::all(4), BackgroundColor{LIST_BACKGROUND}, ui::ScrollPosition{},
                         ui::RelativeCursorPosition{}, ModelListScroll{})
            .id();
    // The early return also keeps the "no files" text below from appearing under this message.
    if (browser.dir_missing) {
        spawn_text(commands, list, MODELS_DIR_MISSING_TEXT, 12, MISSING);
        return;
    }
    // Empty when nothing is selected; the comparison with an index below is then false for every
    // entry, so none is highlighted.
    const std::optional<std::size_t> selected = selected_model(info, browser.files.size());
    bool any = false;
    // The index counts through the unfiltered list, and the button and label both store it. If the
    // filter hides files 0 and 1, the first visible entry still carries 2 and so names the right
    // file.
    for (std::size_t i = 0; i < browser.files.size(); ++i) {
        const ModelFile& file = browser.files[i];
        if (!model_matches_filter(file.path, filter_lower)) {
            continue;
        }
        any = true;
        const Entity button =
            commands.entity(list)
                .spawn_child(Node{.align_items = Align::Center,
                                  .width = px(214),
                                  .height = px(26),
                                  .padding = {.left = px(8)},
                                  .flex_shrink = 0}, // entries keep their height; the list scrolls
                             BorderRadius::all(4),
                             BackgroundColor{selected == i ? colours::selected : colours::button_rest},
                             Interaction::None, InfoEntryButton{InfoEntry::model(i)})
                .id();
        Text label{model_list_label(file), 12, list_label_colour(file)};
        // An entry is a fixed 26 px high, so a long path must stay on one line.
        label.wrap = ui::TextWrap::None;
        commands.entity(button).spawn_child(Node{}, std::move(label), ModelListLabel{i});
    }
    // Nothing was listed, either because there are no files at all or because the filter dropped
    // every one; the text tells the two apart.
    if (!any) {
        spawn_text(commands, list, browser.files.empty() ? NO_MODEL_FILES_TEXT : NO_MODEL_MATCHES_TEXT, 12,
                   dim(0.5f));
    }
}

// The label is only what the player sees; the signed step stored in InfoRotateButton sets the
// direction and the amount.
void spawn_rotate_button(Commands& commands, Entity parent, const char* label, float step) {
    EntityCommands button =
        commands.entity(parent).spawn_child(Node{.justify_content = Justify::Center,
                                                 .align_items = Align::Center,
                                                 .width = px(30),
                                                 .height = px(30)},
                                            BorderRadius::all(15), BackgroundColor{colours::button_rest},
                                            Interaction::None, InfoRotateButton{step});
    spawn_text(commands, button.id(), label, 16, colours::text);
}

// Places the stage image between the two rotate buttons. The left arrow carries the positive step
// and the right arrow the negative one.
void spawn_preview_row(Commands& commands, Entity column, const InfoStage& stage) {
    const Entity row =
        commands.entity(column).spawn_child(Node{.align_items = Align::Center, .column_gap = px(6)}).id();
    spawn_rotate_button(commands, row, "<", ROTATE_STEP);
    // Without a stage image the node keeps its default image but still takes the full view size,
    // so the arrows and the rows below stay where they are.
    ImageNode image;
    if (stage.image) {
        image.image = *stage.image;
    }
    // Left and right presses are tracked by separate components, since a left drag orbits and a
    // right drag pans.
    commands.entity(row).spawn_child(Node{.width = px(MODEL_VIEW_SIZE), .height = px(MODEL_VIEW_SIZE)}, image,
                                     Interaction::None, RightInteraction{}, ui::RelativeCursorPosition{},
                                     ModelViewImage{});
    spawn_rotate_button(commands, row, ">", -ROTATE_STEP);
}

void spawn_nudge_rows(Commands& commands, Entity column, const ModelBrowser& browser) {
    // Walks the enum by number, which relies on the targets running from 0 without gaps and on
    // MODEL_NUDGE_TARGETS matching their count. A target added after Scale gets no row until that
    // constant is raised.
    for (std::uint8_t t = 0; t < MODEL_NUDGE_TARGETS; ++t) {
        const auto target = static_cast<ModelNudgeTarget>(t);
        const Entity row =
            commands.entity(column).spawn_child(Node{.align_items = Align::Center, .column_gap = px(4)}).id();
        commands.entity(row).spawn_child(Node{.width = px(56)},
                                         Text{std::string(nudge_row_label(target)), 13, dim(0.65f)});
        // Both buttons of a row share this builder and differ in the sign of the step. For Move X
        // the pair carries -0.01 and +0.01, so whatever handles a click can add the step without
        // looking at the label.
        const auto nudge = [&](const char* sign, float step) {
            EntityCommands button =
                commands.entity(row).spawn_child(Node{.justify_content = Justify::Center,
                                                      .align_items = Align::Center,
                                                      .width = px(26),
                                                      .height = px(24)},
                                                 BorderRadius::all(4), BackgroundColor{colours::button_rest},
                                                 Interaction::None, ModelNudge{target, step});
            spawn_text(commands, button.id(), sign, 15, colours::text);
        };
        nudge("-", -nudge_step(target));
        // The fixed width keeps the "+" button in place when the value's text changes length. The
        // label stores its target so its text can be matched to the right value later.
        commands.entity(row).spawn_child(Node{.width = px(52)},
                                         Text{nudge_value_text(browser, target), 13, colours::text},
                                         ModelValueLabel{target});
        nudge("+", nudge_step(target));
    }
}

// Two overlapping outlined squares.
void spawn_copy_icon(Commands& commands, Entity parent) {
    const Entity icon = commands.entity(parent).spawn_child(Node{.width = px(14), .height = px(14)}).id();
    // Each square is 9 px wide: the first spans 0 to 9 and the second 5 to 14, so they overlap by
    // 4 px and exactly fill the 14 px icon.
    for (const float inset : {0.0f, 5.0f}) {
        commands.entity(icon).spawn_child(Node{.position = PositionType::Absolute,
                                               .left = px(inset),
                                               .top = px(inset),
                                               .width = px(9),
                                               .height = px(9),
                                               .border = Edges::all(px(1))},
                                          BorderColor{colours::text});
    }
}

// Called only when a file is selected. The value labels, the readout and the spin label are filled
// from the browser here, so they are right from the first frame, and their markers allow the text
// to be changed without building the page again.
void spawn_controls(Commands& commands, Entity column, const ModelBrowser& browser) {
    spawn_text(commands, column, "Display transform", 13, dim(0.55f));
    spawn_nudge_rows(commands, column, browser);
    const Entity readout = spawn_text(commands, column, model_readout_text(browser), 12, colours::text);
    commands.entity(readout).insert(ModelReadout{});

    const Entity view_buttons = commands.entity(column).spawn_child(Node{.column_gap = px(6)}).id();
    spawn_small_button(commands, view_buttons, "Reset").insert(ModelReset{});
    spawn_small_button(commands, view_buttons, "Reset view").insert(ModelViewReset{});
    // Built by hand because spawn_small_button gives no access to its label, and this label needs
    // a marker of its own to follow the spin state.
    EntityCommands spin =
        commands.entity(view_buttons)
            .spawn_child(Node{.align_items = Align::Center, .padding = Edges::axes(px(10), px(4))},
                         BorderRadius::all(4), BackgroundColor{colours::button_rest}, Interaction::None,
                         ModelSpinToggle{});
    spin.spawn_child(Node{}, Text{std::string(spin_label(browser.spin)), 12, colours::text},
                     ModelSpinLabel{});

    const Entity copy_buttons = commands.entity(column).spawn_child(Node{.column_gap = px(6)}).id();
    // The two buttons differ only in their text and in the kind stored in ModelCopy, which decides
    // the line that gets copied.
    for (const auto& [label, kind] : std::array{std::pair{"Copy Grip", ModelCopyKind::FullGrip},
                                                std::pair{"Copy t/s", ModelCopyKind::TranslationScale}}) {
        EntityCommands button = commands.entity(copy_buttons)
                                    .spawn_child(Node{.align_items = Align::Center,
                                                      .padding = Edges::axes(px(10), px(4)),
                                                      .column_gap = px(5)},
                                                 BorderRadius::all(4), BackgroundColor{colours::button_rest},
                                                 Interaction::None, ModelCopy{kind});
        spawn_copy_icon(commands, button.id());
        spawn_text(commands, button.id(), label, 12, colours::text);
    }
}

void spawn_view_column(Commands& commands, Entity row, const InfoState& info, const InfoStage& stage,
                       const ModelBrowser& browser) {
    const Entity column =
        commands.entity(row)
            .spawn_child(Node{.direction = FlexDirection::Column, .width = px(340), .row_gap = px(6)})
            .id();
    spawn_preview_row(commands, column, stage);
    const std::optional<std::size_t> selected = selected_model(info, browser.files.size());
    // Points into browser.files, so it holds only while that list is unchanged; it is not kept
    // past this function. The lookup relies on selected_model returning an index below the count
    // it was given.
    const ModelFile* file = selected ? &browser.files[*selected] : nullptr;
    if (file) {
        spawn_text(commands, column, file->path, 16, is_suggested_model(file->path) ? GOLD : colours::text);
        spawn_text(commands, column, model_size_text(*file), 11, dim(0.5f));
    } else {
        spawn_text(commands, column, "(none)", 16, colours::text);
    }
    spawn_text(commands, column, MODEL_VIEW_HINT, 11, dim(0.45f));
    // With no file there is nothing to transform or copy, so the column ends before the controls.
    // The prompt is left out when the directory is missing, because the list already shows that
    // message.
    if (!file) {
        if (!browser.dir_missing) {
            spawn_text(commands, column, "Pick a model on the left.", 13, dim(0.5f));
        }
        return;
    }
    spawn_controls(commands, column, browser);
}

} // namespace

// Spawned with Display::None, so it takes no space until its display is changed through the
// ModelFilterRow marker.
Entity spawn_model_filter_row(Commands& commands, Entity parent) {
    const Entity row =
        commands.entity(parent)
            .spawn_child(Node{.display = Display::None, .align_items = Align::Center, .column_gap = px(8)},
                         ModelFilterRow{})
            .id();
    // Repeats the placeholder given to the TextField below, so the label reads correctly before
    // anything is typed; change both together.
    Text label{"filter models...", 13, colours::field_placeholder};
    label.wrap = ui::TextWrap::None;
    // The field accepts up to MODEL_FILTER_MAX_LEN characters, which can be wider than 220 px, so
    // the overflow is clipped instead of running under the Rescan button.
    EntityCommands field = commands.entity(row).spawn_child(
        Node{.align_items = Align::Center,
             .overflow = ui::Overflow::Clip,
             .align_end_on_overflow = true,
             .width = px(220),
             .height = px(30),
             .padding = Edges::axes(px(8), px(0)),
             .border = Edges::all(px(2))},
        Interaction::None, TextField{{}, "filter models...", MODEL_FILTER_MAX_LEN, TextFieldKind::Plain},
        BorderColor{colours::transparent}, BorderRadius::all(4), BackgroundColor{colours::field_background},
        ModelFilter{});
    field.spawn_child(Node{}, std::move(label), TextFieldLabel{});
    spawn_small_button(commands, row, "Rescan").insert(ModelRescan{});
    return row;
}

// The order of the two calls sets the layout: the list comes first and stands on the left, which
// the "Pick a model on the left." text depends on.
void build_models_page(Commands& commands, Entity content, const InfoState& info, const InfoStage& stage,
                       const ModelBrowser& browser, std::string_view filter_lower) {
    const Entity row = commands.entity(content).spawn_child(Node{.align_items = Align::Start}).id();
    spawn_file_list(commands, row, info, browser, filter_lower);
    spawn_view_column(commands, row, info, stage, browser);
}

// The file's path is relative to the models directory: "props/crate.glb" gives
// "models/props/crate.glb#Scene0".
std::string model_scene_path(const ModelFile& file) {
    return "models/" + file.path + "#Scene0";
}

} // namespace velmora::client
