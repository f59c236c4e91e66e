/*
 * Draws the progress of a running gather. The bar, its fill and its label are spawned once and
 * stay in the tree; afterwards the system only shows or hides the bar and updates the fill's width
 * and the label's text from `GatherProgress`. Nothing about the progress is stored here: it is
 * worked out anew each frame from the start time and the duration.
 */
#include "ui/hud/actionbar/gather_bar.hpp"

#include "map/map_queries.hpp"
#include "ui/hud/hud_maths.hpp"
#include "ui/hud/hud_palette.hpp"

#include <chrono>
#include <string>

namespace velmora::client {

namespace {

constexpr Rgba GATHER_FILL{0.55f, 0.42f, 0.2f, 1.0f};

// Writes only on a difference, so a bar that is already in the wanted state is not marked changed
// every frame.
void show(Mut<Node>& node, Display display) {
    if (node.get().display != display) {
        node->display = display;
    }
}

} // namespace

// The bottom offset of 46 is the action bar's own offset of 6 plus its slot height of 40, so this
// row starts where the slots end. Change them together.
void spawn_gather_bar(Commands& commands, Entity root) {
    EntityCommands row = commands.entity(root).spawn_child(Node{.position = PositionType::Absolute,
                                                                .justify_content = Justify::Center,
                                                                .left = px(0),
                                                                .right = px(0),
                                                                .bottom = px(46)});
    EntityCommands bar = row.spawn_child(
        Node{.display = Display::None, .width = px(280), .height = px(22), .border = Edges::all(px(2))},
        BorderRadius::all(4), BorderColor{hud_palette::border}, BackgroundColor{hud_palette::panel},
        GatherBar{});
    // Top and bottom of 0 stretch the fill to the bar's height, which leaves the width as the only
    // value to animate.
    bar.spawn_child(Node{.position = PositionType::Absolute,
                         .left = px(0),
                         .top = px(0),
                         .bottom = px(0),
                         .width = percent(0)},
                    BorderRadius::all(2), BackgroundColor{GATHER_FILL}, GatherBarFill{});
    bar.spawn_child(Node{.position = PositionType::Absolute,
                         .justify_content = Justify::Center,
                         .left = px(0),
                         .right = px(0),
                         .top = px(2)},
                    Text{"", 13, hud_palette::text, ui::TextShadow{hud_palette::text_shadow, 1, 1}},
                    GatherBarLabel{});
}

// All three queries write `Node`, but each marker sits on a node of its own, so they never meet on
// the same entity.
void gather_bar_system(Res<GatherProgress> progress, Query<Mut<Node>, With<GatherBar>> bars,
                       Query<Mut<Node>, With<GatherBarFill>> fills,
                       Query<Mut<Node>, Mut<Text>, With<GatherBarLabel>> labels) {
    const std::optional<Gathering>& gathering = progress->active;
    if (!gathering) {
        // Hiding the bar is enough, since the fill and label are its children. They keep their
        // last values until the next gather overwrites them.
        bars.each([](Mut<Node> node) { show(node, Display::None); });
        return;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - gathering->started;
    const float fraction = gather_fraction(elapsed.count(), gathering->duration_secs);
    const std::string label =
        gather_label(gather_word(map::tile_node(gathering->tx, gathering->ty)), fraction);

    bars.each([](Mut<Node> node) { show(node, Display::Flex); });
    // A fraction of 0.25 becomes a width of 25 percent of the bar.
    const Val width = percent(fraction * 100.0f);
    fills.each([&](Mut<Node> node) {
        if (node.get().width != width) {
            node->width = width;
        }
    });
    labels.each([&](Mut<Node> node, Mut<Text> text) {
        show(node, Display::Flex);
        if (text.get().text != label) {
            text->text = label;
        }
    });
}

} // namespace velmora::client
