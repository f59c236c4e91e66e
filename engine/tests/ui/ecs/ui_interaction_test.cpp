/*
 * Tests that scripted pointer input reaches the right entities through a whole app, frame by
 * frame. Each case spawns nodes at fixed places, runs one frame without a cursor so that they are
 * laid out, then drives UiApp::frame() and reads back the interaction components or PointerInput.
 * Button changes carry their own place and click count, apart from the cursor, and several given
 * in one frame are worked off one per frame. Cases that need the changed flag watch the entity
 * through a system in Update, since that flag comes from a query filter.
 */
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
    // The defaults stand for an entity that no query matches, so an entry is recorded even then
    // and the entries keep step with the frames.
    Interaction now = Interaction::None;
    bool did_change = false;
    all.each([&](Entity e, const Interaction& i) {
        if (e == watch->entity)
            now = i;
    });
    // The |= keeps a hit from being overwritten by other changed entities visited later.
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
    // record() takes Watch as a resource, so it goes in before the first frame runs the system.
    ui.app.insert_resource(Watch{button, {}}).add_systems(Update, VELMORA_SYSTEM(record));
    ui.frame(std::nullopt); // first layout

    struct Step {
        std::optional<std::pair<float, float>> cursor;
        bool press, release;
        Interaction want;
        bool changed;
    };
    const std::pair<float, float> inside{120, 120}, outside{10, 10};
    // The button spans (100, 100) to (180, 140). Each row continues from the one before: the press
    // lasts through a frame without button changes until the release, and losing the cursor when
    // it was already outside changes nothing.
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
    // Covers the whole window and is spawned after the button, so without PointerTransparent it
    // would take the pointer from it.
    const Entity overlay =
        ui.world().spawn(abs_node(0, 0, 400, 300), Interaction::None, PointerTransparent{});
    const Entity blocker = ui.world().spawn(abs_node(300, 0, 100, 300), Interaction::None);
    // A label of another tree lying over the button: nodes without an interaction let the pointer pass.
    const Entity label_layer = ui.world().spawn(abs_node(90, 90, 120, 60));
    // The text node spans (95, 95) to (175, 135), so the pointer at (120, 120) meets both it and
    // its layer before the button.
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
    // Two frames, because the new node needs a layout before the pointer can find it.
    ui.frame(std::pair{350.f, 50.f});
    ui.frame(std::pair{350.f, 50.f});
    EXPECT_EQ(*ui.world().get<Interaction>(late), Interaction::Hovered);
    ui.frame(std::pair{350.f, 50.f}, false, true);
    // The node was not there when the press began, so neither holding nor releasing the button
    // makes it pressed.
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
    // (150 - 100) / 200 = 0.25 across and (175 - 100) / 100 = 0.75 down, measured from the node's
    // top left corner.
    EXPECT_FLOAT_EQ(rel->normalized->first, 0.25f);
    EXPECT_FLOAT_EQ(rel->normalized->second, 0.75f);
    EXPECT_TRUE(rel->over);
    ui.frame(std::pair{50.f, 50.f});
    EXPECT_FALSE(ui.world().get<RelativeCursorPosition>(doll)->over);
    // With no cursor there is no position to relate to the node, so normalized becomes empty.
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
    // At scale 2 a mix-up of units would show: 175 doubled is 350 and halved is 87.5, both outside
    // the button's 100 to 180.
    ui.frame(std::pair{175.f, 135.f}); // logical pixels, as the window reports them
    EXPECT_EQ(*ui.world().get<Interaction>(button), Interaction::Hovered);
    ui.frame(std::pair{185.f, 135.f});
    EXPECT_EQ(*ui.world().get<Interaction>(button), Interaction::None);
}

namespace {

// A left-button change made inside the button that these tests watch.
MouseButtonInput left(bool pressed, uint8_t clicks = 1) {
    return MouseButtonInput{MouseButton::Left, pressed, clicks, std::pair{120.f, 120.f}};
}

} // namespace

TEST(UiInteraction, EveryPressInAFrameShowsAsPressedThenReleased) {
    struct Case {
        const char* name;
        std::vector<std::vector<MouseButtonInput>> frames; // button changes per frame
        std::vector<std::pair<Interaction, bool>> want;    // state and changed flag per frame
    };
    const auto P = Interaction::Pressed, H = Interaction::Hovered;
    // The changes wait in order and one is applied per frame. Three taps are six changes, so they
    // show as P, H, P, H, P, H over six frames although all came in the first, and the seventh
    // frame changes nothing. In the last case the second tap arrives while the first tap's release
    // is still waiting, so it starts in the third frame.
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
        // The layout and hover frames are dropped, so that want lines up with c.frames, one entry
        // for each.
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
    // Interaction follows the left button alone, so the node under a right press stays merely
    // hovered.
    ui.frame(std::pair{120.f, 120.f},
             {MouseButtonInput{MouseButton::Right, true, 1, std::pair{120.f, 120.f}}});
    EXPECT_EQ(*ui.world().get<Interaction>(button), Interaction::Hovered);
    ui.frame(std::pair{120.f, 120.f},
             {MouseButtonInput{MouseButton::Middle, true, 1, std::pair{120.f, 120.f}}});
    EXPECT_EQ(*ui.world().get<Interaction>(button), Interaction::Hovered);
    EXPECT_FALSE(ui.world().resource<PointerInput>()->edge.has_value()) << "only left and right are tracked";
}

namespace {

// `at` may be empty, for a change that carries no position.
MouseButtonInput edge_at(MouseButton button, bool pressed, std::optional<std::pair<float, float>> at) {
    return MouseButtonInput{button, pressed, 1, at};
}

} // namespace

// Each button change acts where it happened, while hover follows the latest motion: a slow frame
// that sees a click and a move together still presses what was under the click.
TEST(UiInteraction, EachButtonChangeActsAtItsOwnPlace) {
    // The point a lies in the first node, (100, 100) to (180, 140), b in the second, (240, 100) to
    // (320, 140), and away in neither.
    const std::pair<float, float> a{120, 120}, b{260, 125}, away{20, 280};
    const auto P = Interaction::Pressed, H = Interaction::Hovered, N = Interaction::None;
    const auto L = MouseButton::Left, R = MouseButton::Right;
    struct Frame {
        std::pair<float, float> cursor;
        std::vector<MouseButtonInput> buttons;
    };
    using States = std::array<Interaction, 4>; // left at A, left at B, right at A, right at B
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        std::vector<States> want; // after each frame
    };
    // In the first case the press is applied at a, so the left state there is P, while the cursor
    // at b gives H to both states of the second node and the right state at a stays N. In the
    // fourth case two changes need two frames: the right press shows first, then the left one,
    // with the right button still held.
    const Case cases[] = {
        {"press at A then motion to B within one frame", {{b, {edge_at(L, true, a)}}}, {{P, H, N, H}}},
        {"release at B after a press at A",
         {{a, {edge_at(L, true, a)}}, {b, {edge_at(L, false, b)}}},
         {{P, N, H, N}, {N, H, N, H}}},
        {"tap at A, then motion to B, all within one frame",
         {{b, {edge_at(L, true, a), edge_at(L, false, a)}}, {b, {}}},
         {{P, H, N, H}, {N, H, N, H}}},
        {"right press at B and left press at A, the pointer elsewhere",
         {{away, {edge_at(R, true, b), edge_at(L, true, a)}}, {away, {}}},
         {{N, N, N, P}, {P, N, N, P}}},
        {"right press at A then motion to B", {{b, {edge_at(R, true, a)}}}, {{N, H, P, H}}},
        {"a press with no place presses nothing", {{a, {edge_at(L, true, std::nullopt)}}}, {{H, N, H, N}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh app for each case, so no held button or waiting change leaks into the next.
        UiApp ui;
        const Entity at_a =
            ui.world().spawn(abs_node(100, 100, 80, 40), Interaction::None, RightInteraction{});
        const Entity at_b =
            ui.world().spawn(abs_node(240, 100, 80, 40), Interaction::None, RightInteraction{});
        ui.frame(std::nullopt);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE(i);
            ui.frame(c.frames[i].cursor, c.frames[i].buttons);
            const States now{*ui.world().get<Interaction>(at_a), *ui.world().get<Interaction>(at_b),
                             ui.world().get<RightInteraction>(at_a)->state,
                             ui.world().get<RightInteraction>(at_b)->state};
            EXPECT_EQ(now, c.want[i]);
        }
    }
}

// The applied change is published with its own place and the nodes there; a press is taken once.
TEST(UiInteraction, TheAppliedChangeCarriesItsPlaceAndTheNodesThere) {
    UiApp ui(false, 400, 300, 2.0);
    const Entity panel = ui.world().spawn(abs_node(100, 100, 150, 100), Interaction::None);
    const Entity button =
        ui.spawn_child(panel, ui.world().spawn(abs_node(10, 10, 40, 20), Interaction::None));
    const Entity other = ui.world().spawn(abs_node(300, 20, 60, 60), Interaction::None);
    ui.frame(std::nullopt);

    // The button's offset counts from the panel, which puts it at (110, 110) to (150, 130), so
    // (115, 115) is on both.
    const std::pair<float, float> on_button{115, 115}, on_other{310, 30};
    // The cursor is over `other` already, so the expected list can only come from the place of the
    // press.
    ui.frame(on_other, {edge_at(MouseButton::Left, true, on_button)});
    PointerInput& input = *ui.world().resource_mut<PointerInput>();
    ASSERT_TRUE(input.edge.has_value());
    EXPECT_EQ(input.edge->position, on_button) << "logical pixels, as the window reported them";
    EXPECT_EQ(input.edge->under, (std::vector<Entity>{button, panel})) << "front-most first";
    EXPECT_TRUE(input.held(MouseButton::Left));
    // Taking the press also hides it from later readers, which is why press() returns null
    // afterwards too.
    ASSERT_NE(input.take_press(), nullptr);
    EXPECT_EQ(input.take_press(), nullptr) << "a press is taken once";
    EXPECT_EQ(input.press(), nullptr);

    ui.frame(on_other, {edge_at(MouseButton::Left, false, on_other)});
    const PointerInput& after = *ui.world().resource<PointerInput>();
    ASSERT_NE(after.release(), nullptr);
    // A release lists the nodes at its own place, not those the press was on.
    EXPECT_EQ(after.release()->under, (std::vector<Entity>{other}));
    EXPECT_FALSE(after.held(MouseButton::Left));

    ui.frame(on_other);
    EXPECT_FALSE(ui.world().resource<PointerInput>()->edge.has_value())
        << "a change is applied in one frame only";
    // No node covers (20, 280): the press is still published and the button held, only the list is
    // empty.
    ui.frame(on_other, {edge_at(MouseButton::Right, true, std::pair{20.f, 280.f})});
    const PointerInput& on_nothing = *ui.world().resource<PointerInput>();
    ASSERT_NE(on_nothing.press(), nullptr);
    EXPECT_TRUE(on_nothing.press()->under.empty());
    EXPECT_TRUE(on_nothing.held(MouseButton::Right));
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
    // A click count above 1 marks a later press of a sequence. Only such a press skips a node that
    // came after the first one; with a count of 1 the same replacement is pressed.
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
            // The replacement spans (90, 90) to (190, 150), so it too lies under the resting
            // pointer at (120, 120).
            target = ui.world().spawn(abs_node(90, 90, 100, 60), Interaction::None);
        }
        // The release frame and the one after it give the replacement a box before the next press
        // tries it.
        ui.frame(inside, {left(false, 1)});
        ui.frame(inside);
        ui.frame(inside, {left(true, c.second_clicks)});
        EXPECT_EQ(*ui.world().get<Interaction>(target), c.want);
        ui.frame(inside, {left(false, c.second_clicks)});
        // Skipping affects the press alone: the replacement can still be hovered.
        EXPECT_EQ(*ui.world().get<Interaction>(target), Interaction::Hovered);
    }
}
