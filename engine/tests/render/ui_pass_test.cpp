/*
 * Draws small interface scenes into an offscreen target and checks single pixels of the result. A
 * test fills a UiDrawList with shapes, images and text, draw renders it and reads it back, and
 * near_rgba compares points chosen well inside each area. Colours are given as sRGB and made
 * linear before they enter the list, while the pixels read back are sRGB again. Text has one more
 * step: the font's atlas must be handed to the renderer after layout and before drawing, because
 * layout is what adds the glyphs.
 */
#include "gpu_fixture.hpp"
#include "velmora/render/readback.hpp"
#include "velmora/render/text.hpp"
#include "velmora/render/texture_store.hpp"
#include "velmora/render/ui_renderer.hpp"

using namespace velmora::render;

namespace {

class UiPassTest : public GpuTest {
  protected:
    void SetUp() override {
        GpuTest::SetUp();
        auto t = TextureStore::create(*ctx);
        ASSERT_TRUE(t.ok()) << t.error();
        textures = std::move(t.value());
        auto u = UiRenderer::create(*ctx, *textures);
        ASSERT_TRUE(u.ok()) << u.error();
        ui = std::move(u.value());
    }
    // The renderer was created on the texture store, so it goes first. Both go before the base
    // class reads the validation report, so that mistakes made while destroying them are counted
    // too.
    void TearDown() override {
        ui.reset();
        textures.reset();
        GpuTest::TearDown();
    }
    // Each call renders into a fresh target of its own, so nothing from an earlier draw can show
    // through.
    Pixels draw(const UiDrawList& list, uint32_t w, uint32_t h, std::array<float, 4> clear = {0, 0, 0, 1}) {
        auto target = create_render_target(*ctx, w, h);
        EXPECT_TRUE(target.ok());
        auto s = render_ui_offscreen(*ctx, *ui, target.value(), list, clear);
        EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
        auto px = read_pixels(*ctx, target.value());
        EXPECT_TRUE(px.ok());
        return std::move(px.value());
    }
    std::unique_ptr<TextureStore> textures;
    std::unique_ptr<UiRenderer> ui;
};

UiQuad box(float x, float y, float w, float h, std::array<float, 4> srgb) {
    UiQuad q;
    q.rect = {x, y, w, h};
    q.color = srgb_to_linear(srgb);
    return q;
}

// Counts pixels in a half-open area, so x1 and y1 are outside it. All three channels must exceed
// 200, which leaves out the red panel, its green border and the blue image.
int count_bright(const Pixels& px, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    int n = 0;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x)
            n += px.at(x, y)[0] > 200 && px.at(x, y)[1] > 200 && px.at(x, y)[2] > 200;
    return n;
}

} // namespace

TEST_F(UiPassTest, PanelWithBorderRoundedCornersImageAndText) {
    auto font = Font::load(VELMORA_TEST_FONT);
    ASSERT_TRUE(font.ok());
    const TextBlock text = (*font)->layout("Hi ★", 32);
    // Has to follow the layout above, which put the glyphs into the atlas.
    ASSERT_TRUE(ui->sync_atlas((*font)->atlas()).ok());

    // A 2x2 texture, tinted to half brightness in green only.
    const std::vector<uint8_t> blue = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    auto image = textures->create_texture(2, 2, blue);
    ASSERT_TRUE(image.ok());

    UiDrawList list;
    // The panel covers 16 to 240 on both axes, so its left border is x 16 to 24 and its bottom
    // border y 232 to 240. The corner circle has its centre at (56, 56) and radius 40; the point
    // (18, 18) is about 54 away and stays black.
    UiQuad panel = box(16, 16, 224, 224, {0.8f, 0.1f, 0.1f, 1.0f});
    panel.border = {8, 8, 8, 8};
    panel.border_color = srgb_to_linear({0.1f, 0.8f, 0.1f, 1.0f});
    panel.radii = {40, 40, 40, 40};
    list.push_shape(panel);
    UiQuad pic = box(40, 150, 60, 60, {1, 1, 1, 1});
    pic.kind = QuadKind::Image;
    list.push_textured(pic, image.value());
    push_text(list, text, 40, 40, srgb_to_linear({1, 1, 1, 1}));

    const Pixels px = draw(list, 256, 256);
    // 0.8 of 255 is 204 and 0.1 is about 26.
    EXPECT_TRUE(near_rgba(px.at(180, 180), {204, 26, 26, 255})); // fill
    EXPECT_TRUE(near_rgba(px.at(20, 128), {26, 204, 26, 255}));  // left border
    EXPECT_TRUE(near_rgba(px.at(128, 235), {26, 204, 26, 255})); // bottom border
    EXPECT_TRUE(near_rgba(px.at(18, 18), {0, 0, 0, 255}));       // cut off by the rounded corner
    EXPECT_TRUE(near_rgba(px.at(8, 128), {0, 0, 0, 255}));       // outside the panel
    EXPECT_TRUE(near_rgba(px.at(70, 180), {0, 0, 255, 255}));    // the image
    EXPECT_GT(count_bright(px, 40, 40, 40 + uint32_t(text.width), 40 + uint32_t(text.height)), 60);
    // This area lies inside the panel, so it shows the red fill, which is not bright.
    EXPECT_EQ(count_bright(px, 150, 60, 230, 140), 0); // no text to the right of it
}

TEST_F(UiPassTest, RenderTargetShownInAnotherPassWithTint) {
    auto stage = textures->create_render_target(64, 64);
    ASSERT_TRUE(stage.ok());
    UiDrawList inner;
    inner.push_shape(box(0, 0, 32, 64, {1, 1, 0, 1}));
    // The stage is drawn in a pass of its own before the outer list samples it: yellow on the left
    // half, the blue clear colour on the right.
    ASSERT_TRUE(render_ui_offscreen(*ctx, *ui, *textures->get(stage.value()), inner, {0, 0, 1, 1}).ok());

    UiDrawList outer;
    UiQuad node = box(64, 64, 128, 128, {1, 1, 1, 1});
    node.kind = QuadKind::Image;
    outer.push_textured(node, stage.value());
    UiQuad tinted = box(0, 0, 64, 64, {1.0f, 0.0f, 1.0f, 1.0f}); // keeps red and blue only
    tinted.kind = QuadKind::Image;
    outer.push_textured(tinted, stage.value());
    const Pixels px = draw(outer, 256, 256);
    // The node spans x 64 to 192, so the stage's middle falls on 128. In the tinted copy it falls
    // on 32, which is why 10 and 50 are tested there.
    EXPECT_TRUE(near_rgba(px.at(80, 128), {255, 255, 0, 255})); // left half of the stage
    EXPECT_TRUE(near_rgba(px.at(170, 128), {0, 0, 255, 255}));  // right half
    // The tint multiplies each channel: yellow (1, 1, 0) times magenta (1, 0, 1) leaves red, and
    // blue passes unchanged.
    EXPECT_TRUE(near_rgba(px.at(10, 30), {255, 0, 0, 255}));    // yellow tinted magenta
    EXPECT_TRUE(near_rgba(px.at(50, 30), {0, 0, 255, 255}));
    EXPECT_TRUE(near_rgba(px.at(220, 220), {0, 0, 0, 255}));
}

TEST_F(UiPassTest, ClipRectAndTranslucencyBlendInLinearLight) {
    UiDrawList list;
    UiQuad clipped = box(0, 0, 128, 128, {1, 1, 1, 1});
    // Half of the white quad is cut away, so the point at x 96 keeps the black background.
    clipped.clip = {0, 0, 64, 128};
    list.push_shape(clipped);
    // Blending the encoded values instead would give about 128 rather than 188.
    list.push_shape(box(0, 64, 128, 64, {0, 0, 0, 0.5f}));
    const Pixels px = draw(list, 128, 128);
    EXPECT_TRUE(near_rgba(px.at(32, 32), {255, 255, 255, 255}));
    EXPECT_TRUE(near_rgba(px.at(96, 32), {0, 0, 0, 255}));
    // Half black over white, blended linearly, then encoded: about 188.
    EXPECT_TRUE(near_rgba(px.at(32, 96), {188, 188, 188, 255}));
}

TEST_F(UiPassTest, QuadsOfRemovedImagesAreSkipped) {
    auto image = textures->create_render_target(4, 4);
    ASSERT_TRUE(image.ok());
    // The handle goes stale while a quad still refers to it; drawing must look it up again and
    // leave the quad out.
    textures->remove(image.value());
    UiDrawList list;
    UiQuad q = box(0, 0, 32, 32, {1, 1, 1, 1});
    q.kind = QuadKind::Image;
    list.push_textured(q, image.value());
    list.batches.push_back({ImageHandle{}, 5, 100}); // a broken run is ignored, not read past the end
    const Pixels px = draw(list, 32, 32);
    EXPECT_TRUE(near_rgba(px.at(16, 16), {0, 0, 0, 255}));
}

TEST_F(UiPassTest, AtlasGrowthKeepsEarlierGlyphsDrawable) {
    auto font = Font::load(VELMORA_TEST_FONT);
    ASSERT_TRUE(font.ok());
    const TextBlock first = (*font)->layout("★", 48);
    ASSERT_TRUE(ui->sync_atlas((*font)->atlas()).ok());
    // Holds the area in pixels, not a side, and is compared with the area after the growth.
    const uint32_t side = (*font)->atlas().width() * (*font)->atlas().height();
    // Enough large glyphs to outgrow the first atlas size.
    std::string many;
    // Covers 400 code points from 0x41 to 0x1D0, so one or two UTF-8 bytes are enough. For example
    // 0xE9 becomes 0xC3 0xA9: the top bits give 3, the low six give 0x29.
    for (char32_t c = 0x41; c < 0x41 + 400; ++c) {
        if (c < 0x80) {
            many += static_cast<char>(c);
        } else {
            many += static_cast<char>(0xC0 | (c >> 6));
            many += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // Each size needs its own bitmaps. The layouts themselves are dropped; only their effect on
    // the atlas matters.
    for (float size : {64.f, 60.f, 56.f, 52.f})
        (void)(*font)->layout(many, size);
    ASSERT_GT((*font)->atlas().width() * (*font)->atlas().height(), side);
    ASSERT_TRUE(ui->sync_atlas((*font)->atlas()).ok());

    UiDrawList list;
    // This text was laid out before the growth, so its stored places must still point at the same
    // glyph in the larger atlas.
    push_text(list, first, 10, 10, srgb_to_linear({1, 1, 1, 1}));
    const Pixels px = draw(list, 96, 96);
    EXPECT_GT(count_bright(px, 10, 10, 10 + uint32_t(first.width), 10 + uint32_t(first.height)), 100);
}
