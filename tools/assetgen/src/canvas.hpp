#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace velmora::assetgen {

// 8-bit sRGB colour with straight alpha.
struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
};

[[nodiscard]] Rgba8 shade(Rgba8 c, float factor);
[[nodiscard]] Rgba8 mix(Rgba8 a, Rgba8 b, float t);

// A small RGBA picture with the few drawing operations the icons and textures need.
// Coordinates are pixels with (0, 0) at the top-left; shapes are sampled at pixel centres.
class Canvas {
  public:
    Canvas(int width, int height, Rgba8 fill = {0, 0, 0, 0});

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] Rgba8 at(int x, int y) const;
    void set(int x, int y, Rgba8 c);
    void blend(int x, int y, Rgba8 c);

    void rect(float x0, float y0, float x1, float y1, Rgba8 c);
    void ellipse(glm::vec2 center, glm::vec2 radii, Rgba8 c);
    void circle(glm::vec2 center, float radius, Rgba8 c) { ellipse(center, {radius, radius}, c); }
    // Even-odd fill of a closed polygon.
    void polygon(const std::vector<glm::vec2>& points, Rgba8 c);
    // Thick line with round ends.
    void line(glm::vec2 a, glm::vec2 b, float width, Rgba8 c);
    // Surrounds every opaque region with a one-pixel border so icons read on any background.
    void outline(Rgba8 c);

    [[nodiscard]] std::vector<std::uint8_t> png() const;

  private:
    int width_;
    int height_;
    std::vector<Rgba8> pixels_;
};

} // namespace velmora::assetgen
