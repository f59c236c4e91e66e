/*
 * Renders UI trees into a 256 by 256 frame and checks the pixels read back from the renderer. The
 * tests spawn nodes, run frames, then call read_frame and compare chosen points or count lit
 * pixels, often taking the places to look from ComputedNode. The renderer exists only after a
 * first frame, so tests that create images run one before asking for it. After each test the
 * shared fixture also fails it if the renderer reported validation errors or warnings.
 */
#include "temp_dir.hpp"
#include "ui_app.hpp"

#include <filesystem>

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::ui::test;

namespace {

::testing::AssertionResult near(const uint8_t* px, std::array<int, 3> want, int tol = 8) {
    // Compares red, green and blue only; alpha is ignored. The tolerance is inclusive, so with the
    // default of 8 a wanted 204 accepts 196 to 212.
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(px[i]) - want[i]) > tol)
            return ::testing::AssertionFailure()
                   << "got (" << int(px[0]) << "," << int(px[1]) << "," << int(px[2]) << ") want (" << want[0]
                   << "," << want[1] << "," << want[2] << ")";
    return ::testing::AssertionSuccess();
}

class UiRenderTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // The fixture's app is still alive here, so the report covers the whole test body. The
        // null check lets a test that ended before a renderer existed finish without a crash.
        if (auto* r = ui.world().resource<Renderer>()) {
            const auto report = r->validation_report();
            EXPECT_EQ(report.errors + report.warnings, 0);
            for (const auto& m : report.messages)
                ADD_FAILURE() << m;
        }
    }
    UiApp ui{true, 256, 256};
};

} // namespace

TEST_F(UiRenderTest, PanelWithBorderRoundedCornersImageAndText) {
    ui.frame(std::nullopt); // start-up makes the renderer
    Renderer* renderer = ui.world().resource_mut<Renderer>();
    ASSERT_NE(renderer, nullptr);
    // Sixteen pixels of four bytes, all zero at first. Setting bytes 2 and 3 of each pixel makes
    // it opaque blue.
    std::vector<uint8_t> blue(4 * 4 * 4);
    for (size_t i = 0; i < blue.size(); i += 4)
        blue[i + 2] = blue[i + 3] = 255;
    auto texture = renderer->create_texture(4, 4, blue);
    ASSERT_TRUE(texture.ok());

    Node panel;
    panel.position = PositionType::Absolute;
    panel.left = Val::px(16);
    panel.top = Val::px(16);
    panel.width = Val::px(224);
    panel.height = Val::px(224);
    panel.border = Edges::all(Val::px(8));
    panel.padding = Edges::all(Val::px(12));
    panel.direction = FlexDirection::Column;
    panel.row_gap = Val::px(10);
    panel.align_items = Align::Start;
    const Entity p = ui.world().spawn(panel, BackgroundColor{Color::rgba(0.8f, 0.1f, 0.1f)},
                                      BorderColor{Color::rgba(0.1f, 0.8f, 0.1f)}, BorderRadius::all(40));
    Node label;
    const Entity text = ui.spawn_child(p, ui.world().spawn(label, Text{"★★★", 40, Color::rgba(1, 1, 1)}));
    Node pic;
    pic.width = Val::px(64);
    pic.height = Val::px(64);
    const Entity image = ui.spawn_child(p, ui.world().spawn(pic, ImageNode{texture.value(), Color{}}));
    ui.frame(std::nullopt);
    ui.frame(std::nullopt);

    auto px = ui.world().resource_mut<Renderer>()->read_frame();
    ASSERT_TRUE(px.ok()) << px.error();
    // Colour 0.8 becomes 0.8 * 255 = 204 and 0.1 becomes about 26. The point lies inside the
    // border, which ends at 232, and below the text and image.
    EXPECT_TRUE(near(px->at(200, 200), {204, 26, 26})); // fill
    // The left border spans x 16 to 24, and y 128 is far from both rounded corners.
    EXPECT_TRUE(near(px->at(20, 128), {26, 204, 26}));  // left border
    // The corner's circle has its centre at 16 + 40 = 56. From there (18, 18) is about 54 pixels
    // away, beyond the radius of 40, so the background shows although the point is inside the
    // panel's rectangle.
    EXPECT_TRUE(near(px->at(18, 18), {0, 0, 0}));       // outside the rounded corner
    const Rect img = ui.world().get<ComputedNode>(image)->rect;
    EXPECT_TRUE(near(px->at(uint32_t(img.x + img.width / 2), uint32_t(img.y + img.height / 2)), {0, 0, 255}));
    const Rect t = ui.world().get<ComputedNode>(text)->rect;
    int white = 0;
    for (uint32_t y = uint32_t(t.y); y < uint32_t(t.y + t.height); ++y)
        for (uint32_t x = uint32_t(t.x); x < uint32_t(t.x + t.width); ++x)
            white += px->at(x, y)[0] > 220 && px->at(x, y)[1] > 220;
    EXPECT_GT(white, 200);
}

TEST_F(UiRenderTest, RenderTargetImageShownInANodeAndScreenshotWritten) {
    ui.frame(std::nullopt);
    Renderer* renderer = ui.world().resource_mut<Renderer>();
    ASSERT_NE(renderer, nullptr);
    auto stage = renderer->create_render_target(64, 64);
    ASSERT_TRUE(stage.ok());
    // A fresh stage image is zero-filled: transparent black.
    auto fresh = renderer->read_image(stage.value());
    ASSERT_TRUE(fresh.ok());
    EXPECT_EQ(fresh->at(10, 10)[3], 0);
    // Fills the image with opaque yellow and draws nothing else, so the node that shows it must be
    // yellow at its centre, (128, 128).
    ASSERT_TRUE(renderer->draw_into(stage.value(), {}, {1, 1, 0, 1}).ok());

    Node n;
    n.position = PositionType::Absolute;
    n.left = Val::px(64);
    n.top = Val::px(64);
    n.width = Val::px(128);
    n.height = Val::px(128);
    ui.world().spawn(n, ImageNode{stage.value(), Color{}});
    const velmora::test::TempDir dir;
    const auto path = dir.path() / "velmora_ui_render_test.png";
    // Makes sure the later existence check can pass only on a file written by this test.
    std::filesystem::remove(path);
    ui.frame(std::nullopt);
    // The request is written between two frames, and the second has to run before the file is
    // looked for.
    ui.world().resource_mut<Messages<Screenshot>>()->write(Screenshot{path});
    ui.frame(std::nullopt);
    auto px = ui.world().resource_mut<Renderer>()->read_frame();
    ASSERT_TRUE(px.ok());
    EXPECT_TRUE(near(px->at(128, 128), {255, 255, 0}));
    EXPECT_TRUE(near(px->at(30, 30), {0, 0, 0}));
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
}

TEST_F(UiRenderTest, GlobalZIndexDrawsAboveLaterRootsAndDisplayNoneHides) {
    Node full;
    full.position = PositionType::Absolute;
    full.width = Val::percent(100);
    full.height = Val::percent(100);
    // Spawned first, so without its global index the red root that follows, equally large, would
    // cover it.
    const Entity tooltip = ui.world().spawn(full, BackgroundColor{Color::rgba(0, 0, 1)}, GlobalZIndex{50});
    ui.world().spawn(full, BackgroundColor{Color::rgba(1, 0, 0)});
    ui.frame(std::nullopt);
    ui.frame(std::nullopt);
    auto px = ui.world().resource_mut<Renderer>()->read_frame();
    ASSERT_TRUE(px.ok());
    EXPECT_TRUE(near(px->at(100, 100), {0, 0, 255}));
    // Hiding the upper root must uncover the red one, which shows that it was drawn beneath all
    // along.
    ui.world().get_mut<Node>(tooltip)->display = Display::None;
    ui.frame(std::nullopt);
    px = ui.world().resource_mut<Renderer>()->read_frame();
    EXPECT_TRUE(near(px->at(100, 100), {255, 0, 0}));
}

TEST_F(UiRenderTest, LongSingleLineTextStaysInsideItsClippingBox) {
    Node box;
    box.position = PositionType::Absolute;
    box.left = Val::px(28);
    box.top = Val::px(100);
    box.width = Val::px(200);
    box.height = Val::px(40);
    box.padding = Edges::axes(Val::px(10), Val::px(0));
    box.align_items = Align::Center;
    box.overflow = Overflow::Clip;
    box.align_end_on_overflow = true;
    const Entity b = ui.world().spawn(box, BackgroundColor{Color::rgba(0.8f, 0.1f, 0.1f)});
    Text label{"the quick brown fox jumps over the lazy dog_", 24, Color::rgba(1, 1, 1)};
    // Unwrapped, the text node is as wide as the whole line, far more than the 180 pixels left
    // between the paddings. Only the box's clipping can then keep the glyphs inside.
    label.wrap = TextWrap::None;
    ui.spawn_child(b, ui.world().spawn(Node{}, std::move(label)));
    ui.frame(std::nullopt);
    ui.frame(std::nullopt);

    auto px = ui.world().resource_mut<Renderer>()->read_frame();
    ASSERT_TRUE(px.ok()) << px.error();
    // Green tells text from everything else: the fill has about 26 and the background 0. A
    // threshold well below 255 also counts partly covered glyph edges.
    const auto white = [&](uint32_t x, uint32_t y) { return px->at(x, y)[1] > 150; };
    int outside = 0, left_half = 0, right_half = 0, box_edges = 0;
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 256; ++x) {
            if (!white(x, y))
                continue;
            // The box covers x 28 to 28 + 200 and y 100 to 100 + 40, with the far edges excluded.
            // Its middle column is therefore 128, where the halves are split below.
            const bool in_box = x >= 28 && x < 228 && y >= 100 && y < 140;
            if (!in_box) {
                ++outside;
                continue;
            }
            (x < 128 ? left_half : right_half) += 1;
            // One centred line leaves the box's top and bottom rows free; wrapped lines would fill them.
            box_edges += y < 104 || y >= 136;
        }
    EXPECT_EQ(outside, 0) << "no text outside the box";
    EXPECT_EQ(box_edges, 0) << "a single line";
    EXPECT_GT(left_half, 100) << "the overflowing line fills the box";
    EXPECT_GT(right_half, 100);
    EXPECT_TRUE(near(px->at(30, 102), {204, 26, 26})); // the box's top-left corner shows its fill
}

TEST_F(UiRenderTest, CharactersTheFontLacksComeFromTheFallbackFont) {
    // Two different characters: real glyphs differ where missing-glyph boxes would be identical.
    std::array<Entity, 2> nodes{};
    const char* texts[] = {"名", "語"};
    for (int i = 0; i < 2; ++i) {
        Node n;
        n.position = PositionType::Absolute;
        // The nodes start at x 20 and 130, far enough apart that two 64 pixel glyphs do not
        // overlap.
        n.left = Val::px(20 + 110.0f * i);
        n.top = Val::px(60);
        nodes[i] = ui.world().spawn(n, Text{texts[i], 64, Color::rgba(1, 1, 1)});
    }
    ui.frame(std::nullopt);
    ui.frame(std::nullopt);
    auto px = ui.world().resource_mut<Renderer>()->read_frame();
    ASSERT_TRUE(px.ok()) << px.error();
    const Rect a = ui.world().get<ComputedNode>(nodes[0])->rect;
    const Rect b = ui.world().get<ComputedNode>(nodes[1])->rect;
    // Guards the comparison: with an empty or tiny rectangle the loops below would have next to
    // nothing to examine.
    ASSERT_GT(a.width, 40);
    int lit_a = 0, lit_b = 0, differ = 0;
    for (uint32_t y = 0; y < uint32_t(a.height); ++y)
        for (uint32_t x = 0; x < uint32_t(a.width); ++x) {
            // Each pair of samples has the same offset from its own node's corner, so identical
            // glyphs would agree almost everywhere. Both scans use the first node's size.
            const bool on_a = px->at(uint32_t(a.x) + x, uint32_t(a.y) + y)[0] > 128;
            const bool on_b = px->at(uint32_t(b.x) + x, uint32_t(b.y) + y)[0] > 128;
            lit_a += on_a;
            lit_b += on_b;
            // Counts pixels lit in exactly one of the two glyphs.
            differ += on_a != on_b;
        }
    EXPECT_GT(lit_a, 300);
    EXPECT_GT(lit_b, 300);
    EXPECT_GT(differ, 300) << "two distinct glyphs, not two missing-glyph boxes";
}
