// The price and count labels of a 40 px item cell laid out with the real UI font: whatever their
// length they stay on one line inside the cell, so they never wrap up over the item's picture.
#include "ui/hud/windows/item_cell.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/platform_plugin.hpp>
#include <velmora/ui/ui_plugin.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::client {
namespace {

// Runs a small headless app with the real font, so that text is measured as in the game. Each
// `cell_with` call adds another cell at the same spot and leaves the earlier ones; they are placed
// absolutely, so they do not push each other aside. Tests compare the label's computed box with
// that of its cell.
class CellLabels : public ::testing::Test {
  protected:
    CellLabels() {
        PlatformPlugin platform;
        platform.headless = true;
        platform.window.width = 400;
        platform.window.height = 300;
        ui::UiSettings settings;
        settings.font_path = VELMORA_TEST_FONT;
        app.set_strict(true);
        app.add_plugins(platform).add_plugins(ui::UiPlugin{settings});
    }

    // A cell at the top left of the window, built by `fill`; returns the cell.
    template <class Fill>
    Entity cell_with(Fill fill) {
        // The commands only collect in the queue. `apply` creates the entities and `update` then
        // lays them out, so computed boxes can be read once this function returns. The id is taken
        // while the commands are still at hand.
        CommandQueue queue;
        Commands commands(app.world(), queue);
        EntityCommands root =
            commands.spawn(Node{.position = PositionType::Absolute, .left = px(20), .top = px(20)});
        EntityCommands cell = spawn_item_cell(root);
        fill(cell);
        const Entity id = cell.id();
        queue.apply(app.world());
        app.update();
        return id;
    }
    const ui::ComputedNode& computed(Entity e) { return *app.world().get<ui::ComputedNode>(e); }
    // The one text node among the cell's children.
    Entity label_of(Entity cell) {
        // Stays empty if no child carries text, which is then reported as a failure.
        Entity found;
        for (Entity child : app.world().get<Children>(cell)->entities) {
            if (app.world().has<Text>(child)) {
                found = child;
            }
        }
        EXPECT_FALSE(found == Entity{}) << "a label";
        return found;
    }

    App app;
};

void expect_inside(const ui::Rect& inner, const ui::Rect& outer) {
    EXPECT_GE(inner.x, outer.x);
    EXPECT_GE(inner.y, outer.y);
    // The right and bottom edges are sums of floats, so they get a hundredth of a pixel for
    // rounding.
    EXPECT_LE(inner.x + inner.width, outer.x + outer.width + 0.01f);
    EXPECT_LE(inner.y + inner.height, outer.y + outer.height + 0.01f);
}

TEST_F(CellLabels, PricesStayOnOneLineInsideTheCell) {
    // A single character cannot wrap, so its height is that of one line and serves as the measure
    // for the longer prices.
    const float line =
        computed(label_of(cell_with([](EntityCommands& c) { spawn_price_label(c, "8"); }))).rect.height;
    // Without this, a label that was never laid out would have height 0 and every comparison below
    // would pass with 0 against 0.
    ASSERT_GT(line, 0.0f);
    const std::vector<std::string> prices = {"2s 50c", "20L+8S", "99L+99S+99C+99W", "1g 99s 99c"};
    for (const std::string& price : prices) {
        SCOPED_TRACE(price);
        const Entity cell = cell_with([&](EntityCommands& c) { spawn_price_label(c, price); });
        const ui::ComputedNode& label = computed(label_of(cell));
        const ui::Rect box = computed(cell).rect;
        EXPECT_FLOAT_EQ(label.rect.height, line) << "one line";
        EXPECT_NEAR(label.rect.y + label.rect.height, box.y + box.height - 1, 0.5f) << "at the bottom";
        // The label's own box may be wider than the cell and reach out on the left; its end must
        // still sit 3 px from the right edge. That is why the next check uses the clip, the part
        // that is drawn, and not the box.
        EXPECT_NEAR(label.rect.x + label.rect.width, box.x + box.width - 3, 0.5f) << "at the right";
        expect_inside(label.clip, box);
    }
}

TEST_F(CellLabels, CountsStayOnOneLineInsideTheCellInEitherCorner) {
    const float line = computed(label_of(cell_with([](EntityCommands& c) {
                           (void)fill_item_cell(c, "Bread", 2, {});
                       }))).rect.height;
    struct Case {
        std::int32_t amount;
        CountCorner corner;
    };
    // Each corner gets a short and a long count. 2147483647 is the largest amount an `int32_t` can
    // hold, and so the longest positive one with its ten digits.
    const Case cases[] = {{2, CountCorner::BottomRight},
                          {2147483647, CountCorner::BottomRight},
                          {1000000, CountCorner::BottomLeft},
                          {99, CountCorner::BottomLeft}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount));
        const Entity cell =
            cell_with([&](EntityCommands& e) { (void)fill_item_cell(e, "Bread", c.amount, {}, c.corner); });
        const ui::ComputedNode& label = computed(label_of(cell));
        const ui::Rect box = computed(cell).rect;
        EXPECT_FLOAT_EQ(label.rect.height, line) << "one line";
        // The anchored side depends on the corner: a label too wide for the cell runs out at the
        // right when it is anchored left, and at the left otherwise.
        if (c.corner == CountCorner::BottomLeft) {
            EXPECT_NEAR(label.rect.x, box.x + 3, 0.5f) << "at the left";
        } else {
            EXPECT_NEAR(label.rect.x + label.rect.width, box.x + box.width - 3, 0.5f) << "at the right";
        }
        expect_inside(label.clip, box);
    }
}

} // namespace
} // namespace velmora::client
