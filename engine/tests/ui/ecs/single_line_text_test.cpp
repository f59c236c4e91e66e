// Text that does not wrap inside a node that clips it and keeps the end of an overflowing line in
// view: the make-up of a single-line input field.
#include "ui_app.hpp"

#include <string>

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::ui::test;

namespace {

// A 300 x 40 field at (20, 50) with a 2 px border and 10 px padding left and right: its content
// runs from x = 32 to x = 308.
struct Field {
    Entity box, label;
};

Field spawn_field(UiApp& ui, std::string text, TextWrap wrap = TextWrap::None) {
    Node node;
    node.position = PositionType::Absolute;
    node.left = Val::px(20);
    node.top = Val::px(50);
    node.width = Val::px(300);
    node.height = Val::px(40);
    node.border = Edges::all(Val::px(2));
    node.padding = Edges::axes(Val::px(10), Val::px(0));
    node.align_items = Align::Center;
    node.overflow = Overflow::Clip;
    node.align_end_on_overflow = true;
    const Entity box = ui.world().spawn(node, BackgroundColor{Color::rgba(0.2f, 0.2f, 0.2f)});
    Text label{std::move(text), 18, Color::rgba(1, 1, 1)};
    label.wrap = wrap;
    const Entity l = ui.spawn_child(box, ui.world().spawn(Node{}, std::move(label)));
    return {box, l};
}

// 20 + 2 + 10 = 32 on the left and 20 + 300 - 2 - 10 = 308 on the right, which leaves 276 px for
// text. Change these along with spawn_field().
constexpr float kContentLeft = 32, kContentRight = 308;

// Keeps the order of the draw list, so the tests can take back() as the last character. The
// pointers lead into the app's own list; use them before the next frame, which may rebuild it.
std::vector<const render::UiQuad*> glyph_quads(UiApp& ui) {
    std::vector<const render::UiQuad*> glyphs;
    for (const auto& q : ui.world().resource<UiDrawData>()->list.quads)
        if (q.kind == render::QuadKind::Glyph)
            glyphs.push_back(&q);
    return glyphs;
}

} // namespace

TEST(SingleLineText, StaysOnOneLineClippedToTheBoxWithItsEndInView) {
    struct Case {
        const char* name;
        std::string text;
        bool overflows;
    };
    // The underscore at the end plays the caret. The Ws have no space to break at while the last
    // text has many, so a wrap at words and one inside a word would both show.
    const Case cases[] = {
        {"short text", "10.0.0.5_", false},
        {"37 characters", "a-rather-long-server.example.org:4000_", true},
        {"64 characters", std::string(63, 'W') + "_", true},
        {"words with spaces", "the quick brown fox jumps over the lazy dog and on_", true},
    };
    // A separate app measures the height of one line, so the test needs no knowledge of the font's
    // metrics.
    UiApp reference;
    const Field one_line = spawn_field(reference, "x");
    reference.frame(std::nullopt);
    const float line_height = reference.world().get<ComputedNode>(one_line.label)->rect.height;
    // Guards the comparisons below: a label without a real layout could have height zero in both
    // apps.
    ASSERT_GT(line_height, 15);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiApp ui;
        const Field f = spawn_field(ui, c.text);
        ui.frame(std::nullopt);
        const ComputedNode& label = *ui.world().get<ComputedNode>(f.label);
        EXPECT_FLOAT_EQ(label.rect.height, line_height) << "one line only";
        if (c.overflows) {
            EXPECT_GT(label.rect.width, kContentRight - kContentLeft);
            // An overlong label keeps its full width and starts left of the content: at 400 px
            // wide it would begin near x = -92.
            EXPECT_NEAR(label.rect.x + label.rect.width, kContentRight, 0.5f) << "the end lines up";
        } else {
            EXPECT_FLOAT_EQ(label.rect.x, kContentLeft) << "left aligned as ever";
        }
        // Nothing is drawn outside the field's padding box, and the last glyph (the caret) shows whole.
        const auto glyphs = glyph_quads(ui);
        ASSERT_FALSE(glyphs.empty());
        for (const render::UiQuad* q : glyphs) {
            // clip holds left, top, right and bottom. The limits are the 300 x 40 box at (20, 50)
            // less its 2 px border, so text may run into the 10 px padding before it is cut.
            EXPECT_GE(q->clip[0], 22);
            EXPECT_LE(q->clip[2], 318);
            EXPECT_GE(q->clip[1], 52);
            EXPECT_LE(q->clip[3], 88);
        }
        const render::UiQuad& caret = *glyphs.back();
        // rect is x, y, width and height, unlike clip, hence the sums for the right edge.
        EXPECT_GE(caret.rect[0], caret.clip[0]);
        EXPECT_LE(caret.rect[0] + caret.rect[2], caret.clip[2] + 1); // a pixel of overhang at most
        EXPECT_LE(caret.rect[0] + caret.rect[2], kContentRight + 1);
        if (c.overflows) {
            EXPECT_LT(glyphs.front()->rect[0], glyphs.front()->clip[0]) << "the start is cut off";
        }
    }
}

TEST(SingleLineText, WrappingTextInTheSameBoxStillWraps) {
    UiApp ui;
    const Field f = spawn_field(ui, std::string(63, 'W') + "_", TextWrap::Words);
    ui.frame(std::nullopt);
    const ComputedNode& label = *ui.world().get<ComputedNode>(f.label);
    // The content is 276 px wide and 64 characters without a space do not fit in it, so the line
    // has to break inside the word.
    EXPECT_LE(label.rect.width, kContentRight - kContentLeft + 1);
    EXPECT_GT(label.rect.height, 40) << "several lines";
}

TEST(SingleLineText, TypingMoreKeepsTheEndInViewAndDeletingReturnsToTheStart) {
    UiApp ui;
    const Field f = spawn_field(ui, "abc_");
    ui.frame(std::nullopt);
    EXPECT_FLOAT_EQ(ui.world().get<ComputedNode>(f.label)->rect.x, kContentLeft);
    // The same label is edited in place, so each layout has to work out the alignment afresh: left
    // edge at 32, then further left, then at 32 again.
    ui.world().get_mut<Text>(f.label)->text = std::string(40, 'm') + "_";
    ui.frame(std::nullopt);
    const Rect long_rect = ui.world().get<ComputedNode>(f.label)->rect;
    EXPECT_LT(long_rect.x, kContentLeft);
    EXPECT_NEAR(long_rect.x + long_rect.width, kContentRight, 0.5f);
    ui.world().get_mut<Text>(f.label)->text = "ab_";
    ui.frame(std::nullopt);
    EXPECT_FLOAT_EQ(ui.world().get<ComputedNode>(f.label)->rect.x, kContentLeft);
}
