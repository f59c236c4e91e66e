/*
 * Software drawing on a small RGBA pixel buffer, ending in PNG bytes. Each shape tests the centre
 * of every pixel in the canvas and sends the hits through blend, which reads with at and writes
 * with set; those two do the bounds checks, so shapes may run off the edge. There is no
 * antialiasing, and a later call paints over an earlier one.
 */
#include "canvas.hpp"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace velmora::assetgen {

namespace {
// Rounds to nearest before clamping, so 127.6 gives 128 and 300 gives 255. The limits are long
// because lround returns long and std::clamp needs one type.
std::uint8_t clamp_byte(float v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}
} // namespace

// Scales the colour but keeps alpha; a factor above 1 brightens until a channel saturates, so 200
// at 1.5 becomes 255.
Rgba8 shade(Rgba8 c, float f) {
    return {clamp_byte(c.r * f), clamp_byte(c.g * f), clamp_byte(c.b * f), c.a};
}

// The difference is taken in int, so it may be negative: from 200 to 100 at t = 0.25 gives 175.
// Alpha is mixed as well.
Rgba8 mix(Rgba8 a, Rgba8 b, float t) {
    auto m = [t](std::uint8_t x, std::uint8_t y) { return clamp_byte(x + (y - x) * t); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

Canvas::Canvas(int width, int height, Rgba8 fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), fill) {}

Rgba8 Canvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {0, 0, 0, 0};
    return pixels_[static_cast<std::size_t>(y * width_ + x)];
}

void Canvas::set(int x, int y, Rgba8 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    pixels_[static_cast<std::size_t>(y * width_ + x)] = c;
}

void Canvas::blend(int x, int y, Rgba8 c) {
    if (c.a == 255) {
        set(x, y, c);
        return;
    }
    // Source-over for straight alpha: colours are weighted by their coverage and divided by the
    // total. White with alpha 128 over opaque black gives an opaque 128 grey. Where both layers
    // are fully transparent the total is 0, and returning early avoids the division.
    const Rgba8 under = at(x, y);
    const float a = c.a / 255.0f;
    const float out_a = a + under.a / 255.0f * (1.0f - a);
    if (out_a <= 0.0f)
        return;
    auto ch = [&](std::uint8_t top, std::uint8_t bottom) {
        return clamp_byte((top * a + bottom * (under.a / 255.0f) * (1.0f - a)) / out_a);
    };
    set(x, y, {ch(c.r, under.r), ch(c.g, under.g), ch(c.b, under.b), clamp_byte(out_a * 255.0f)});
}

void Canvas::rect(float x0, float y0, float x1, float y1, Rgba8 c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            // The upper bounds are exclusive, so rectangles sharing an edge never blend a pixel
            // twice; x from 2 to 4 covers columns 2 and 3.
            if (px >= x0 && px < x1 && py >= y0 && py < y1)
                blend(x, y, c);
        }
}

void Canvas::ellipse(glm::vec2 center, glm::vec2 r, Rgba8 c) {
    if (r.x <= 0.0f || r.y <= 0.0f)
        return;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const glm::vec2 d = (glm::vec2(x + 0.5f, y + 0.5f) - center) / r;
            if (glm::dot(d, d) <= 1.0f)
                blend(x, y, c);
        }
}

void Canvas::polygon(const std::vector<glm::vec2>& pts, Rgba8 c) {
    if (pts.size() < 3)
        return;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const glm::vec2 p(x + 0.5f, y + 0.5f);
            bool inside = false;
            // Counts the edges crossed by a ray towards +x, with j trailing i so that the last
            // point joins the first. The first test skips horizontal edges, so the division by b.y
            // - a.y is never by zero.
            for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                const glm::vec2 a = pts[i], b = pts[j];
                if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
            }
            if (inside)
                blend(x, y, c);
        }
}

void Canvas::line(glm::vec2 a, glm::vec2 b, float width, Rgba8 c) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float r = width * 0.5f;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const glm::vec2 p(x + 0.5f, y + 0.5f);
            // Clamping t to the segment gives the round ends; when a equals b, t stays 0 and the
            // result is a dot.
            const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
            const glm::vec2 d = p - (a + ab * t);
            if (glm::dot(d, d) <= r * r)
                blend(x, y, c);
        }
}

void Canvas::outline(Rgba8 c) {
    // Results go into a copy while the tests read the old pixels; writing in place would let the
    // border feed on itself and spread.
    std::vector<Rgba8> out = pixels_;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            if (at(x, y).a >= 128)
                continue;
            bool edge = false;
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx)
                    edge = at(x + dx, y + dy).a >= 128;
            if (edge)
                out[static_cast<std::size_t>(y * width_ + x)] = c;
        }
    pixels_ = std::move(out);
}

std::vector<std::uint8_t> Canvas::png() const {
    std::vector<std::uint8_t> bytes;
    auto sink = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* p = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), p, p + size);
    };
    // The row stride of width * 4 relies on Rgba8 being four packed bytes. The sink appends, so it
    // works however many chunks the encoder delivers.
    stbi_write_png_to_func(sink, &bytes, width_, height_, 4, pixels_.data(), width_ * 4);
    return bytes;
}

} // namespace velmora::assetgen
