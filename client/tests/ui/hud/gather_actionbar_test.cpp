// The gather bar's display, fill and label from a running gather, and the action bar's attack slot.
#include "hud_harness.hpp"

#include "map/map_queries.hpp"
#include "ui/hud/actionbar/actionbar.hpp"
#include "ui/hud/hud_markers.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace velmora::client::testing {
namespace {

using CM = proto::ClientMessage;

// Exercises two HUD bars through a full harness, each with a fixture of its own. The gather tests
// put a back-dated Gathering into GatherProgress, run a frame and read the bar's nodes and text,
// so no test has to wait for time to pass. The attack tests go the other way: they set the slot's
// interaction or press a key and read what the client sent. This first function supplies a real
// tree tile, since the label's verb depends on what stands on the tile.
std::pair<int, int> first_tree_tile() {
    for (int x = 0; x < 320; ++x) {
        for (int z = 0; z < 576; ++z) {
            if (map::tile_node(x, z) == map::NodeKind::Tree) {
                return {x, z};
            }
        }
    }
    // ADD_FAILURE records the failure without returning, which a function with a result needs; the
    // tile after it only lets the test finish.
    ADD_FAILURE() << "no tree on the map";
    return {0, 0};
}

class GatherBarTest : public ::testing::Test {
  protected:
    GatherBarTest() { h.enter_game(); }
    // A gather on (tx, ty) of `duration` seconds that started `ago` seconds before now.
    void gathering(std::pair<int, int> tile, double ago, float duration) {
        Gathering g;
        // The cast is needed because a duration in fractional seconds does not convert implicitly
        // to the clock's integer ticks.
        g.started = std::chrono::steady_clock::now() -
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(ago));
        g.tx = tile.first;
        g.ty = tile.second;
        g.duration_secs = duration;
        h.res<GatherProgress>().active = g;
        h.frame();
    }
    Display bar_display() { return h.world().get<Node>(h.one_with<GatherBar>())->display; }
    Val fill_width() { return h.world().get<Node>(h.one_with<GatherBarFill>())->width; }
    std::string label() { return h.world().get<Text>(h.one_with<GatherBarLabel>())->text; }
    HudHarness h;
};

TEST_F(GatherBarTest, IsHiddenWithoutAGatherAndShowsTheRunningOnesProgress) {
    h.frame();
    EXPECT_EQ(bar_display(), Display::None);
    // 3 of 12 seconds is a quarter. The clock runs on between this call and the frame, and the 0.5
    // tolerance on the width allows 60 ms for that.
    gathering(first_tree_tile(), 3.0, 12.0f);
    EXPECT_EQ(bar_display(), Display::Flex);
    EXPECT_EQ(label(), "Chopping\u2026 25%");
    EXPECT_NEAR(fill_width().value, 25.0f, 0.5f);
    EXPECT_EQ(fill_width().kind, Val::Kind::Percent);
    h.res<GatherProgress>().active.reset();
    h.frame();
    EXPECT_EQ(bar_display(), Display::None);
}

TEST_F(GatherBarTest, AGatherOfNoTimeOrPastItsEndShowsComplete) {
    struct Case {
        const char* name;
        double ago;
        float duration;
    };
    // Zero seconds would divide 0 by 0, and 9 of 2 seconds would be 450%; both must show a full
    // bar.
    const Case cases[] = {{"zero seconds", 0.0, 0.0f}, {"past its end", 9.0, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gathering({-4, 10}, c.ago, c.duration); // off the map: no resource there
        EXPECT_EQ(label(), "Gathering\u2026 100%");
        EXPECT_EQ(fill_width(), percent(100));
    }
}

class ActionBarTest : public ::testing::Test {
  protected:
    ActionBarTest() {
        // This fixture also connects, because its tests read the messages that went out.
        h.connect();
        h.enter_game();
        slot = h.one_with<ActionbarAttack>();
    }
    HudHarness h;
    Entity slot;
};

TEST_F(ActionBarTest, EachPressOfTheAttackSlotSendsOneAttackWithOrWithoutATarget) {
    h.set_interaction(slot, Interaction::Pressed);
    h.frame();
    h.frame(); // held
    h.frame();
    // Three frames of a held press give one message, so the press counts once and not per frame.
    // Reading sent() also empties it, which is why the next check can expect nothing.
    EXPECT_EQ(h.sent(), (std::vector<CM>{CM::AttackTarget{}}));
    h.set_interaction(slot, Interaction::Hovered);
    h.frame();
    EXPECT_TRUE(h.sent().empty()) << "hovering does nothing";
    // Having left the pressed state in between, the slot counts this as a new press.
    h.set_interaction(slot, Interaction::Pressed);
    h.frame();
    // AttackTarget is message 14 with no fields.
    EXPECT_EQ(h.sent_bytes(), (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x01, 0x0E}));
}

TEST_F(ActionBarTest, TheOneKeyAttacksToo) {
    h.press_key(KeyCode::Num1);
    EXPECT_EQ(h.sent(), (std::vector<CM>{CM::AttackTarget{}}));
}

} // namespace
} // namespace velmora::client::testing
