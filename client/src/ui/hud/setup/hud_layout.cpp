/*
 * Spawns the fixed node trees of the HUD, one subtree under the given root for each public
 * builder. The builders return no entities: nodes that are to be found again carry marker
 * components, and systems elsewhere query for those. Texts that are filled in during play start
 * empty, and pieces that show only at times start with Display::None, so the HUD can be built
 * before there is any data for it. Sizes and offsets are fixed pixel values that depend on each
 * other across builders, so moving one part can mean moving its neighbour.
 */
#include "ui/hud/setup/hud_layout.hpp"

#include "state/blocks_clicks.hpp"
#include "ui/hud/hud_markers.hpp"
#include "ui/hud/hud_palette.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/icon_paths.hpp"
#include "ui/widgets/text_field.hpp"

#include <array>
#include <utility>

namespace velmora::client {

namespace {

constexpr Rgba HP_TRACK{0.2f, 0.08f, 0.08f, 1.0f};
constexpr Rgba HP_FILL{0.75f, 0.2f, 0.2f, 1.0f};
constexpr Rgba XP_TRACK{0.2f, 0.1f, 0.3f, 1.0f};
constexpr Rgba XP_FILL{0.6f, 0.2f, 0.9f, 1.0f};
constexpr Rgba BUFF_TEXT{0.2f, 0.9f, 0.2f, 1.0f};
constexpr Rgba CHAT_LOG_BACKGROUND{0.05f, 0.05f, 0.08f, 0.55f};
constexpr Rgba SCROLL_TRACK{1.0f, 1.0f, 1.0f, 0.08f};
constexpr Rgba SCROLL_THUMB{1.0f, 1.0f, 1.0f, 0.35f};
constexpr Rgba CHAT_BAR_BACKGROUND{0.15f, 0.15f, 0.18f, 1.0f};
constexpr Rgba FPS_TEXT{0.95f, 0.95f, 0.95f, 0.9f};
constexpr Rgba TOOLTIP_BACKGROUND{0.04f, 0.04f, 0.08f, 0.95f};

// Goes into the chat bar's TextField. As a count of bytes it allows fewer characters once some
// take several bytes in UTF-8: 60 two-byte letters already fill it.
constexpr std::size_t CHAT_MAX_BYTES = 120;

// The frame both plates share. The own plate starts at 12 and is 220 wide, so it ends at 232, and
// the target plate at 240 leaves a gap of 8; a wider plate needs the second one moved as well.
Node plate_node(float left, float height, Display display) {
    return Node{.display = display,
                .position = PositionType::Absolute,
                .direction = FlexDirection::Column,
                .left = px(left),
                .top = px(12),
                .width = px(220),
                .height = px(height),
                .padding = Edges::all(px(8)),
                .row_gap = px(4)};
}

// A full-width track of `height` with its fill; returns the fill.
EntityCommands spawn_bar(EntityCommands& parent, float height, Rgba track, Rgba fill, Val fill_width) {
    EntityCommands track_node =
        parent.spawn_child(Node{.width = percent(100), .height = px(height)}, BackgroundColor{track});
    // The fill is a child of the track, so its percentage is a share of the track's width: 100 is
    // a full bar, 0 an empty one.
    return track_node.spawn_child(Node{.width = fill_width, .height = percent(100)}, BackgroundColor{fill});
}

// Each icon gets a marker type of its own, so that a query can pick out one icon by type alone.
// The image starts empty; only the path says which picture belongs here.
template <class Marker>
void spawn_buff_icon(EntityCommands& row, std::string_view item, Marker marker) {
    row.spawn_child(Node{.display = Display::None, .width = px(16), .height = px(16)}, ImageNode{},
                    IconPath{item_icon_path(item)}, marker);
}

// Sized by its label and padding, with no fixed width. The button itself is returned, not the
// label, so that the caller's marker lands on the node that carries the Interaction.
EntityCommands spawn_tool_button(EntityCommands& row, std::string label) {
    EntityCommands button =
        row.spawn_child(Node{.padding = Edges::axes(px(14), px(6)), .border = Edges::all(px(2))},
                        BorderRadius::all(6), BorderColor{hud_palette::border},
                        BackgroundColor{hud_palette::button}, BlocksClicks{}, Interaction::None);
    button.spawn_child(Node{}, Text{std::move(label), 13, hud_palette::text});
    return button;
}

} // namespace

// The plate is a column, so the order of the spawn calls is the order on screen: name, health,
// experience, buffs.
void spawn_own_plate(Commands& commands, Entity root) {
    EntityCommands plate = commands.entity(root).spawn_child(
        plate_node(12, 70, Display::Flex), BorderRadius::all(6), BackgroundColor{hud_palette::panel},
        BlocksClicks{}, Interaction::None);
    plate.spawn_child(Node{}, Text{"", 15, hud_palette::text}, PlayerPlateText{});
    // Full health and no experience are only starting widths, until update_player_plate writes the
    // real ones.
    spawn_bar(plate, 10, HP_TRACK, HP_FILL, percent(100)).insert(PlayerHpBar{});
    spawn_bar(plate, 6, XP_TRACK, XP_FILL, percent(0)).insert(PlayerXpBar{});

    EntityCommands buffs =
        plate.spawn_child(Node{.align_items = Align::Center, .height = px(16), .column_gap = px(4)});
    // Spawn order is again screen order, here from left to right: the countdown stands right after
    // the bread icon it belongs to. A hidden icon takes no room in the row.
    spawn_buff_icon(buffs, "Bread", BuffIconBread{});
    buffs.spawn_child(Node{}, Text{"", 12, BUFF_TEXT}, PlayerBuffText{});
    spawn_buff_icon(buffs, "Campfire", BuffIconCampfire{});
}

// Shorter than the own plate, as it has neither an experience bar nor a buff row.
void spawn_target_plate(Commands& commands, Entity root) {
    EntityCommands plate = commands.entity(root).spawn_child(
        plate_node(240, 54, Display::None), BorderRadius::all(6), BackgroundColor{hud_palette::panel},
        TargetPlate{}, BlocksClicks{}, Interaction::None);
    plate.spawn_child(Node{}, Text{"", 15, hud_palette::text}, TargetPlateText{});
    // Built by hand because spawn_bar returns only the fill, while here the track needs a marker
    // too: update_target_plate queries both.
    EntityCommands track = plate.spawn_child(Node{.width = percent(100), .height = px(10)},
                                             BackgroundColor{HP_TRACK}, TargetHpBarBg{});
    track.spawn_child(Node{.width = percent(100), .height = percent(100)}, BackgroundColor{HP_FILL},
                      TargetHpBar{});
}

// The box is 8 px wider than the log, which leaves a strip on the right for the scroll track: 5 px
// wide and 1 px from the edge, it covers 422 to 427, clear of the log's 420. The chat bar reaches
// from 12 to 48 above the bottom, so starting at 54 keeps 6 px between them.
void spawn_chat_box(Commands& commands, Entity root) {
    EntityCommands box = commands.entity(root).spawn_child(Node{.position = PositionType::Absolute,
                                                                .left = px(12),
                                                                .bottom = px(54),
                                                                .width = px(428),
                                                                .height = px(220)},
                                                           ChatBox{}, BlocksClicks{}, Interaction::None);
    // The newest line sits at the bottom; older lines scroll up out of view.
    box.spawn_child(Node{.direction = FlexDirection::Column,
                         .justify_content = Justify::End,
                         .overflow = ui::Overflow::Scroll,
                         .width = px(420),
                         .height = percent(100),
                         .padding = Edges::all(px(6))},
                    BorderRadius::all(4), BackgroundColor{CHAT_LOG_BACKGROUND}, ui::ScrollPosition{},
                    ChatLogText{});
    // A sibling of the log and not its child, so it stays in place while the lines scroll.
    EntityCommands track =
        box.spawn_child(Node{.display = Display::None,
                             .position = PositionType::Absolute,
                             .right = px(1),
                             .top = px(4),
                             .bottom = px(4),
                             .width = px(5)},
                        BorderRadius::all(2.5f), BackgroundColor{SCROLL_TRACK}, ChatScrollTrack{});
    // Its top offset counts from the top of the track, and hiding the track hides the thumb with
    // it.
    track.spawn_child(
        Node{.position = PositionType::Absolute, .top = px(0), .width = percent(100), .height = px(20)},
        BorderRadius::all(2.5f), BackgroundColor{SCROLL_THUMB}, ChatScrollThumb{});
}

// The global z-index, not the place in the spawn order, puts this above the HUD's windows.
void spawn_held_item_visual(Commands& commands, Entity root) {
    commands.entity(root).spawn_child(
        Node{.display = Display::None, .position = PositionType::Absolute, .width = px(32), .height = px(32)},
        ImageNode{}, GlobalZIndex{HUD_FLOAT_Z}, HeldItemVisual{});
}

// The bar has no border colour, so the widget kit's text field system leaves it alone: the chat
// input types into it itself, in the order keys and text arrived around Enter and Escape.
void spawn_chat_bar(Commands& commands, Entity root) {
    // The field starts empty, hence the placeholder colour. With wrapping on, a long line would
    // break into rows inside the 36 px bar instead of running over sideways, which is the overflow
    // that align_end_on_overflow works on.
    Text label{"", 14, hud_palette::placeholder};
    label.wrap = ui::TextWrap::None;
    EntityCommands bar = commands.entity(root).spawn_child(
        // One line, clipped to the bar; a long line keeps its end (the caret) in view.
        Node{.display = Display::None,
             .position = PositionType::Absolute,
             .align_items = Align::Center,
             .overflow = ui::Overflow::Clip,
             .align_end_on_overflow = true,
             .left = px(12),
             .bottom = px(12),
             .width = px(420),
             .height = px(36),
             .padding = Edges{.left = px(8), .right = px(8)}},
        BorderRadius::all(4), BackgroundColor{CHAT_BAR_BACKGROUND},
        TextField{{}, "Say something...", CHAT_MAX_BYTES, TextFieldKind::Plain}, ChatBar{}, BlocksClicks{},
        Interaction::None);
    bar.spawn_child(Node{}, std::move(label), ChatInputText{});
}

void spawn_circle_buttons(Commands& commands, Entity root) {
    EntityCommands row = commands.entity(root).spawn_child(
        Node{.position = PositionType::Absolute, .right = px(16), .bottom = px(16), .column_gap = px(10)});
    // The row is anchored on the right, so the last entry sits nearest the corner. A further
    // button needs its entry here and a larger array size.
    constexpr std::array<std::pair<const char*, CircleButton>, 2> buttons{
        {{"textures/gui/BackPack.png", CircleButton::Backpack},
         {"textures/gui/Chest.png", CircleButton::Chest}}};
    for (const auto& [icon, kind] : buttons) {
        EntityCommands button =
            row.spawn_child(Node{.width = px(48), .height = px(48), .border = Edges::all(px(2))},
                            BorderRadius::all(24), BorderColor{hud_palette::border},
                            BackgroundColor{hud_palette::button}, kind, BlocksClicks{}, Interaction::None);
        // The icon is centred by arithmetic: the 48 px button has a 2 px border, leaving 44, and
        // 26 plus a margin of 9 on both sides is 44. Changing one of these sizes means adjusting
        // the others.
        button.spawn_child(Node{.width = px(26), .height = px(26), .margin = Edges::all(px(9))}, ImageNode{},
                           IconPath{icon});
    }
}

// The left edge of the text, not its middle, sits at half the width, so the start stays put while
// the text changes length.
void spawn_fps_text(Commands& commands, Entity root) {
    commands.entity(root).spawn_child(
        Node{.position = PositionType::Absolute, .left = percent(50), .top = px(8)},
        Text{"", 14, FPS_TEXT, ui::TextShadow{hud_palette::text_shadow, 1.5f, 1.5f}}, FpsText{});
}

void spawn_tool_buttons(Commands& commands, Entity root) {
    EntityCommands row = commands.entity(root).spawn_child(
        Node{.position = PositionType::Absolute, .right = px(16), .top = px(12), .column_gap = px(8)});
    spawn_tool_button(row, "Tune").insert(TuningOpenButton{});
    // Built shown; `admin_visibility_system` hides it from accounts without admin rights.
    spawn_tool_button(row, "Admin").insert(AdminOpenButton{});
}

// The outer node has the frame and is the one to show, hide and move; the inner one holds only the
// text. A maximum instead of a fixed width lets short texts keep a small box.
void spawn_tooltip(Commands& commands, Entity root) {
    EntityCommands tooltip = commands.entity(root).spawn_child(
        Node{.display = Display::None,
             .position = PositionType::Absolute,
             .max_width = px(260),
             .padding = Edges::all(px(8)),
             .border = Edges::all(px(1))},
        BorderRadius::all(4), BorderColor{hud_palette::border}, BackgroundColor{TOOLTIP_BACKGROUND},
        GlobalZIndex{HUD_FLOAT_Z}, ui::PointerTransparent{}, TooltipRoot{});
    tooltip.spawn_child(Node{}, Text{"", 13, hud_palette::text}, TooltipBox{});
}

} // namespace velmora::client
