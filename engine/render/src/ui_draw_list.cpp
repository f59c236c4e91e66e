/*
 * Collects UI quads in paint order and groups consecutive ones into batches that share an image.
 * Text becomes one textured quad per glyph, and the colour helpers turn sRGB input into linear
 * values.
 */
#include "velmora/render/ui_draw_list.hpp"

#include "velmora/render/text.hpp"

#include <cmath>

namespace velmora::render {

void UiDrawList::push_shape(const UiQuad& q) {
    if (batches.empty())
        batches.push_back({ImageHandle{}, static_cast<uint32_t>(quads.size()), 0});
    quads.push_back(q);
    ++batches.back().count;
}

// Shapes join whatever batch is open. For example, shape, image A, shape, image B gives a batch of
// three quads with A, then one starting at quad 3 with B.
void UiDrawList::push_textured(const UiQuad& q, ImageHandle image) {
    if (batches.empty()) {
        batches.push_back({image, static_cast<uint32_t>(quads.size()), 0});
    } else if (!(batches.back().image == image)) {
        if (!batches.back().image.valid())
            batches.back().image = image; // a run of shapes adopts the first image
        else
            batches.push_back({image, static_cast<uint32_t>(quads.size()), 0});
    }
    quads.push_back(q);
    ++batches.back().count;
}

void push_text(UiDrawList& list, const TextBlock& text, float x, float y, const std::array<float, 4>& color,
               const std::array<float, 4>& clip) {
    for (const PlacedGlyph& g : text.glyphs) {
        UiQuad q;
        q.kind = QuadKind::Glyph;
        q.rect = {x + g.x, y + g.y, float(g.atlas.w), float(g.atlas.h)};
        q.color = color;
        // Texture coordinates are in atlas pixels, not normalised.
        q.uv = {float(g.atlas.x), float(g.atlas.y), float(g.atlas.x + g.atlas.w),
                float(g.atlas.y + g.atlas.h)};
        q.clip = clip;
        list.push_textured(q, kGlyphAtlas);
    }
}

// NaN and both infinities give 0; other values are clamped first. For example, 0.5 becomes about
// 0.214.
float srgb_to_linear(float c) {
    if (!std::isfinite(c))
        return 0.0f;
    c = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

std::array<float, 4> srgb_to_linear(const std::array<float, 4>& rgba) {
    // Alpha is already linear, so it is only clamped.
    const float a = std::isfinite(rgba[3]) ? (rgba[3] < 0 ? 0 : (rgba[3] > 1 ? 1 : rgba[3])) : 0.0f;
    return {srgb_to_linear(rgba[0]), srgb_to_linear(rgba[1]), srgb_to_linear(rgba[2]), a};
}

} // namespace velmora::render
