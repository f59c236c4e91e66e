#include "ui_app.hpp"

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::ui::test;

namespace {

// Records, every Update, the interaction state of the watched entity and whether it changed.
struct Watch {
    Entity entity;
    std::vector<std::pair<Interaction, bool>> frames;
};

void record(ResMut<Watch> watch, Query<Entity, const Interaction&> all,
            Query<Entity, Changed<Interaction>> changed) {
    Interaction now = Interaction::None;
    bool did_change = false;
    all.each([&](Entity e, const Interaction& i) {
        if (e == watch->entity)
            now = i;
    });
    changed.each([&](Entity e) { did_change |= e == watch->entity; });
    watch->frames.emplace_back(now, did_change);
}

Node abs_node(float x, float y, float w, float h) {
    Node n;
    n.position = PositionType::Absolute;
    n.left = Val::px(x);
    n.top = Val::px(y);
    n.width = Val::px(w);
    n.height = Val::px(h);
    return n;
}

} // namespace

TEST(UiInteraction, ButtonStatesAndChangedFlagsFrameByFrame) {
    UiApp ui;
    const Entity button = ui.world().spawn(abs_node(100, 100, 80, 40), Interaction::None);
    ui.app.insert_resource(Watch{button, {}}).add_systems(Update, VELMORA_SYSTEM(record));
    ui.frame(std::nullopt); // first layout

    struct Step {
        std::optional<std::pair<float, float>> cursor;
        bool press, release;
        Interaction want;
        bool changed;
    };
    const std::pair<float, float> inside{120, 120}, outside{10, 10};
    const Step steps[] = {
        {outside, false, false, Interaction::None, false},
        {inside, false, false, Interaction::Hovered, true},
        {inside, false, false, Interaction::Hovered, false},
        {inside, true, false, Interaction::Pressed, true},
        {inside, false, false, Interaction::Pressed, false},
        {inside, false, true, Interaction::Hovered, true},
        {outside, false, false, Interaction::None, true},
        {std::nullopt, false, false, Interaction::None, false},
    };
    Watch& watch = *ui.world().resource_mut<Watch>();
    for (size_t i = 0; i < std::size(steps); ++i) {
        ui.frame(steps[i].cursor, steps[i].press, steps[i].release);
        ASSERT_FALSE(watch.frames.empty());
        EXPECT_EQ(watch.frames.back().first, steps[i].want) << "step " << i;
        EXPECT_EQ(watch.frames.back().second, steps[i].changed) << "step " << i;
    }
}

TEST(UiInteraction, TransparentOverlayAndHeldButtonRules) {
    UiApp ui;
    const Entity button = ui.world().spawn(abs_node(100, 100, 80, 40), Interaction::None);
    const Entity overlay =
        ui.world().spawn(abs_node(0, 0, 400, 300), Interaction::None, PointerTransparent{});
    const Entity blocker = ui.world().spawn(abs_node(300, 0, 100, 300), Interaction::None);
    // A label of another tree lying over the button: nodes without an interaction let the pointer pass.
    const Entity label_layer = ui.world().spawn(abs_node(90, 90, 120, 60));
    ui.spawn_child(label_layer, ui.world().spawn(abs_node(5, 5, 80, 40), Text{"label", 14}));
    ui.frame(std::nullopt);
    ui.frame(std::pair{120.f, 120.f});
    EXPECT_EQ(*ui.world().get<Interaction>(button), Interaction::Hovered);
    EXPECT_EQ(*ui.world().get<Interaction>(overlay), Interaction::None);
    ui.frame(std::pair{120.f, 120.f}, true);
    EXPECT_EQ(*ui.world().get<Interaction>(button), Interaction::Pressed);
    ui.frame(std::pair{120.f, 120.f}, false, true);
    EXPECT_EQ(*ui.world().get<Interaction>(button), Interaction::Hovered);

    // Pressed down on the bare blocker, then a button appears under the held pointer.
    ui.frame(std::pair{350.f, 50.f}, true);
    EXPECT_EQ(*ui.world().get<Interaction>(blocker), Interaction::Pressed);
    const Entity late = ui.world().spawn(abs_node(340, 40, 20, 20), Interaction::None);
    ui.frame(std::pair{350.f, 50.f});
    ui.frame(std::pair{350.f, 50.f});
    EXPECT_EQ(*ui.world().get<Interaction>(late), Interaction::Hovered);
    ui.frame(std::pair{350.f, 50.f}, false, true);
    EXPECT_EQ(*ui.world().get<Interaction>(late), Interaction::Hovered);
    EXPECT_EQ(*ui.world().get<Interaction>(blocker), Interaction::None); // the later node is on top
}

TEST(UiInteraction, RelativeCursorPositionInsideANode) {
    UiApp ui;
    const Entity doll = ui.world().spawn(abs_node(100, 100, 200, 100), RelativeCursorPosition{});
    ui.frame(std::nullopt);
    ui.frame(std::pair{150.f, 175.f});
    const auto* rel = ui.world().get<RelativeCursorPosition>(doll);
    ASSERT_TRUE(rel->normalized);
    EXPECT_FLOAT_EQ(rel->normalized->first, 0.25f);
    EXPECT_FLOAT_EQ(rel->normalized->second, 0.75f);
    EXPECT_TRUE(rel->over);
    ui.frame(std::pair{50.f, 50.f});
    EXPECT_FALSE(ui.world().get<RelativeCursorPosition>(doll)->over);
    ui.frame(std::nullopt);
    EXPECT_FALSE(ui.world().get<RelativeCursorPosition>(doll)->normalized);
}

TEST(UiInteraction, ScaleFactorKeepsLogicalCoordinates) {
    UiApp ui(false, 400, 300, 2.0);
    const Entity button = ui.world().spawn(abs_node(100, 100, 80, 40), Interaction::None);
    ui.frame(std::nullopt);
    const ComputedNode* c = ui.world().get<ComputedNode>(button);
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->rect.x, 100);
    EXPECT_FLOAT_EQ(c->rect.width, 80);
    ui.frame(std::pair{175.f, 135.f}); // logical pixels, as the window reports them
    EXPECT_EQ(*ui.world().get<Interaction>(button), Interaction::Hovered);
    ui.frame(std::pair{185.f, 135.f});
    EXPECT_EQ(*ui.world().get<Interaction>(button), Interaction::None);
}

namespace {

MouseButtonInput left(bool pressed, uint8_t clicks = 1) {
    return MouseButtonInput{MouseButton::Left, pressed, clicks};
}

} // namespace

TEST(UiInteraction, EveryPressInAFrameShowsAsPressedThenReleased) {
    struct Case {
        const char* name;
        std::vector<std::vector<MouseButtonInput>> frames; // button changes per frame
        std::vector<std::pair<Interaction, bool>> want;    // state and changed flag per frame
    };
    const auto P = Interaction::Pressed, H = Interaction::Hovered;
    const Case cases[] = {
        {"a tap within one frame", {{left(true), left(false)}, {}, {}}, {{P, true}, {H, true}, {H, false}}},
        {"three taps within one frame",
         {{left(true), left(false), left(true, 2), left(false, 2), left(true, 3), left(false, 3)},
          {},
          {},
          {},
          {},
          {},
          {}},
         {{P, true}, {H, true}, {P, true}, {H, true}, {P, true}, {H, true}, {H, false}}},
        {"a held button released and pressed again within one frame",
         {{left(true)}, {left(false), left(true, 2)}, {}, {left(false, 2)}},
         {{P, true}, {H, true}, {P, true}, {H, true}}},
        {"taps in consecutive frames",
         {{left(true), left(false)}, {left(true, 2), left(false, 2)}, {}, {}, {}},
         {{P, true}, {H, true}, {P, true}, {H, true}, {H, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiApp ui;
        const Entity button = ui.world().spawn(abs_node(100, 100, 80, 40), Interaction::None);
        ui.app.insert_resource(Watch{button, {}}).add_systems(Update, VELMORA_SYSTEM(record));
        const std::pair<float, float> inside{120, 120};
        ui.frame(std::nullopt);
        ui.frame(inside);
        Watch& watch = *ui.world().resource_mut<Watch>();
        watch.frames.clear();
        for (const auto& buttons : c.frames)
            ui.frame(inside, buttons);
        EXPECT_EQ(watch.frames, c.want);
    }
}

TEST(UiInteraction, OtherButtonsDoNotPressNodes) {
    UiApp ui;
    const Entity button = ui.world().spawn(abs_node(100, 100, 80, 40), Interaction::None);
    ui.frame(std::nullopt);
    ui.frame(std::pair{120.f, 120.f}, {MouseButtonInput{MouseButton::Right, true, 1}});
    EXPECT_EQ(*ui.world().get<Interaction>(button), Interaction::Hovered);
}

// A click that replaces the node under the pointer (as a screen change does) begins a sequence; the
// sequence's later presses skip the replacement, a fresh click does not.
TEST(UiInteraction, RepeatedClickSkipsNodesThatAppearedSinceItsFirstPress) {
    struct Case {
        const char* name;
        bool replace_after_first_press;
        uint8_t second_clicks;
        Interaction want;
    };
    const Case cases[] = {
        {"double click on a node that stayed", false, 2, Interaction::Pressed},
        {"double click on a node that replaced the first", true, 2, Interaction::Hovered},
        {"triple click on a node that replaced the first", true, 3, Interaction::Hovered},
        {"fresh click on a node that replaced the first", true, 1, Interaction::Pressed},
    };
    const std::pair<float, float> inside{120, 120};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiApp ui;
        Entity target = ui.world().spawn(abs_node(100, 100, 80, 40), Interaction::None);
        ui.frame(std::nullopt);
        ui.frame(inside, {left(true, 1)});
        EXPECT_EQ(*ui.world().get<Interaction>(target), Interaction::Pressed);
        if (c.replace_after_first_press) {
            ui.world().despawn(target);
            target = ui.world().spawn(abs_node(90, 90, 100, 60), Interaction::None);
        }
        ui.frame(inside, {left(false, 1)});
        ui.frame(inside);
        ui.frame(inside, {left(true, c.second_clicks)});
        EXPECT_EQ(*ui.world().get<Interaction>(target), c.want);
        ui.frame(inside, {left(false, c.second_clicks)});
        EXPECT_EQ(*ui.world().get<Interaction>(target), Interaction::Hovered);
    }
}
