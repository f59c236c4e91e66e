#pragma once
// What the UI pass draws: quads in back-to-front order, in physical pixels, grouped into runs that
// share one image.
#include "velmora/render/texture_store.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace velmora::render {

enum class QuadKind : uint32_t { Shape = 0, Image = 1, Glyph = 2 };

// One instance of the UI shader; the layout matches the vertex attributes.
struct UiQuad {
    std::array<float, 4> rect{};                         // x, y, width, height
    std::array<float, 4> color{};                        // fill or tint, linear RGB with straight alpha
    std::array<float, 4> border_color{};                 // linear RGB with straight alpha
    std::array<float, 4> radii{};                        // top-left, top-right, bottom-right, bottom-left
    std::array<float, 4> border{};                       // left, top, right, bottom
    std::array<float, 4> uv{0, 0, 1, 1};                 // u0, v0, u1, v1
    std::array<float, 4> clip{-1e9f, -1e9f, 1e9f, 1e9f}; // x0, y0, x1, y1
    QuadKind kind = QuadKind::Shape;
    uint32_t pad[3]{};
};

struct UiBatch {
    ImageHandle image;
    uint32_t first = 0;
    uint32_t count = 0;
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    std::vector<UiBatch> batches;

    void clear() {
        quads.clear();
        batches.clear();
    }
    // Shapes sample nothing, so they join whatever run is open.
    void push_shape(const UiQuad& q);
    void push_textured(const UiQuad& q, ImageHandle image);
};

struct TextBlock;

// Stands for the glyph atlas in draw lists; the UI pass binds its current atlas image for it.
inline constexpr ImageHandle kGlyphAtlas{UINT32_MAX, UINT32_MAX};

// Appends one quad per glyph of `text` placed at (x, y), coloured with linear `color`; texture
// coordinates are atlas texels.
void push_text(UiDrawList& list, const TextBlock& text, float x, float y, const std::array<float, 4>& color,
               const std::array<float, 4>& clip = {-1e9f, -1e9f, 1e9f, 1e9f});

// sRGB component (0..1) to linear light, as the blending happens in linear space.
[[nodiscard]] float srgb_to_linear(float c);
[[nodiscard]] std::array<float, 4> srgb_to_linear(const std::array<float, 4>& rgba);

} // namespace velmora::render
