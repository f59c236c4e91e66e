/*
 * Paints terrain and water textures in memory and returns them as PNG bytes. Randomness comes from
 * an integer hash of a position and a seed, with no stored state, so a name gives the same picture
 * on each call. The hash feeds rand01, which feeds the lattice noise and its two-octave sum;
 * mottled turns that into a base coat. Speckles, lines and seams are then painted over it, so a
 * later step hides an earlier one where they meet.
 */
#include "textures.hpp"

#include <cmath>
#include <cstdint>

#include "canvas.hpp"

namespace velmora::assetgen {

namespace {

constexpr float kPi = 3.14159265f;

// Splits 0xRRGGBB into opaque bytes; each cast keeps the low eight bits, so 0x5c9a3c becomes 92,
// 154, 60.
Rgba8 c8(std::uint32_t rgb) {
    return {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb), 255};
}

// Unsigned overflow wraps by definition, so the result does not depend on the platform. The shifts
// bring high bits down, since multiplication only carries upwards.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float rand01(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    // Uses 24 bits because a float holds them exactly: the largest value stays below 1, where a
    // full 32-bit number could round up to it.
    return static_cast<float>(hash(x, y, seed) & 0xffffff) / 16777216.0f;
}

// Value noise on a lattice that wraps every `period` cells, so the texture tiles seamlessly.
float noise(float x, float y, int period, std::uint32_t seed) {
    // floor, unlike a plain cast, also rounds negative coordinates down, which keeps the fractions
    // within 0 to 1.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int ix, int iy) {
        // The remainder of a negative number is negative in C++, so the period is added and the
        // remainder taken again: with period 4, -1 becomes 3.
        const auto wx = static_cast<std::uint32_t>(((ix % period) + period) % period);
        const auto wy = static_cast<std::uint32_t>(((iy % period) + period) % period);
        return rand01(wx, wy, seed);
    };
    // Smoothstep weights are flat at both ends, which hides the lattice lines; 0.25 becomes about
    // 0.16 and 0.5 stays 0.5.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Two octaves of wrapping noise over a square texture of `size` pixels.
float fbm(int px, int py, int size, int cells, std::uint32_t seed) {
    const float u = static_cast<float>(px) / static_cast<float>(size);
    const float v = static_cast<float>(py) / static_cast<float>(size);
    // Each octave wraps after exactly the cells that span the texture, so opposite edges match.
    // The weights add up to 1, which keeps the sum in the range of a single octave.
    return 0.65f * noise(u * cells, v * cells, cells, seed) +
           0.35f * noise(u * cells * 2, v * cells * 2, cells * 2, seed + 7);
}

// The brightness factor runs from 1 - spread to 1 + spread, so a spread of 0.12 gives 0.88 to
// 1.12.
Canvas mottled(int size, Rgba8 base, float spread, int cells, std::uint32_t seed) {
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            c.set(x, y, shade(base, 1.0f - spread + 2.0f * spread * fbm(x, y, size, cells, seed)));
    return c;
}

// Sprinkles single darker or lighter pixels (blades, grains) with a fixed pattern.
void speckle(Canvas& c, Rgba8 colour, float density, std::uint32_t seed, int length = 1) {
    // density is the chance for each pixel to start a mark: 0.06 on 32 by 32 pixels gives about
    // 61. Marks longer than one pixel run along y and wrap at the edge.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (rand01(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) < density)
                for (int i = 0; i < length; ++i)
                    c.set(x, (y + i) % c.height(), colour);
}

Canvas planks(int size) {
    Canvas c(size, size);
    // Four planks side by side, each running along y. The width is used as a divisor, so size must
    // be at least 4.
    const int plank = size / 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int band = x / plank;
            // Sampling y far more slowly than x stretches the noise into long grain, and the band
            // in the seed gives each plank its own.
            const float grain =
                0.9f + 0.2f * noise(x * 0.5f, y * 0.06f, 64, 31 + static_cast<std::uint32_t>(band));
            const float tone = 0.85f + 0.3f * rand01(static_cast<std::uint32_t>(band), 0, 5);
            Rgba8 col = shade(c8(0x9a6a3e), grain * tone);
            // For size 64 the four joints fall at y = 0, 23, 46 and 5.
            const int joint = (band * 23) % size; // staggered plank ends
            if (x % plank == 0 || y == joint)
                col = c8(0x3e2614);
            // Nails sit three pixels past the joint, near both plank edges. Adding size before the
            // remainder keeps rows above the joint from going negative.
            if ((x % plank == 2 || x % plank == plank - 3) && (y - joint + size) % size == 3)
                col = c8(0x2a2a2a); // nail heads
            c.set(x, y, col);
        }
    return c;
}

Canvas tiles(int size) {
    Canvas c = mottled(size, c8(0x54505c), 0.12f, 4, 91);
    const int tile = size / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Every second row shifts by half a tile, like brickwork. Two rows fit the texture, so
            // the pattern still meets itself when repeated.
            const int ox = (y / tile) % 2 == 0 ? 0 : tile / 2;
            if (y % tile == 0 || (x + ox) % tile == 0)
                c.set(x, y, c8(0x2a2830));
            else if (y % tile == 1 || (x + ox) % tile == 1)
                c.set(x, y, shade(c.at(x, y), 1.2f));
        }
    return c;
}

Canvas water(int size) {
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
            const float wobble = noise(u * 4, v * 4, 4, 77);
            // The sine advances by whole cycles across the texture, four along v and one along u,
            // and the wobble wraps too, so the waves join at the edges.
            const float wave = std::sin(2.0f * kPi * (v * 4.0f + u * 1.0f + wobble * 0.8f));
            Rgba8 col = shade(c8(0xa8d8f0), 0.92f + 0.12f * fbm(x, y, size, 4, 61));
            // The crest is tested first, because it would also pass the lower threshold of the
            // band around it.
            if (wave > 0.86f)
                col = c8(0xf0fbff);
            else if (wave > 0.6f)
                col = c8(0xcfeefa);
            c.set(x, y, col);
        }
    return c;
}

} // namespace

// Names must match exactly, and each branch encodes its own canvas.
std::vector<std::uint8_t> terrain_texture(std::string_view name) {
    constexpr int kSize = 32;
    if (name == "grass") {
        Canvas c = mottled(kSize, c8(0x5c9a3c), 0.12f, 4, 1);
        speckle(c, c8(0x3f7a2a), 0.06f, 2, 2);
        speckle(c, c8(0x86c060), 0.03f, 3);
        return c.png();
    }
    if (name == "path") {
        Canvas c = mottled(kSize, c8(0xa8875a), 0.1f, 4, 11);
        speckle(c, c8(0x8a8478), 0.04f, 12);
        speckle(c, c8(0x7a6040), 0.05f, 13);
        return c.png();
    }
    if (name == "desert") {
        Canvas c(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Three whole ripples fit the height, and the noise spans 32 / 8 = 4 cells, its
                // period, so the dunes tile.
                const float ripple =
                    std::sin(2.0f * kPi * (y * 3.0f / kSize + 0.4f * noise(x / 8.0f, y / 8.0f, 4, 21)));
                c.set(x, y, shade(c8(0xdcbc7c), 0.95f + 0.07f * ripple));
            }
        return c.png();
    }
    if (name == "beach") {
        Canvas c = mottled(kSize, c8(0xe6d6a0), 0.06f, 4, 31);
        speckle(c, c8(0xfaf4e4), 0.025f, 32);
        speckle(c, c8(0xc8b47c), 0.04f, 33);
        return c.png();
    }
    if (name == "wood")
        return planks(64).png();
    if (name == "deadgrass") {
        Canvas c = mottled(kSize, c8(0xa8985a), 0.12f, 4, 41);
        speckle(c, c8(0x7a6a3a), 0.07f, 42, 2);
        return c.png();
    }
    if (name == "darkmoss") {
        Canvas c = mottled(kSize, c8(0x2e4a36), 0.15f, 4, 51);
        speckle(c, c8(0x4a7a5a), 0.05f, 52);
        speckle(c, c8(0x1a2a1e), 0.05f, 53);
        return c.png();
    }
    if (name == "crag") {
        Canvas c = mottled(kSize, c8(0x7a746c), 0.16f, 3, 61);
        // The cracks stay clear of the border, so none is cut off where two tiles meet.
        c.line({3, 5}, {14, 12}, 1.0f, c8(0x4a4640));
        c.line({14, 12}, {12, 24}, 1.0f, c8(0x4a4640));
        c.line({20, 28}, {29, 18}, 1.0f, c8(0x4a4640));
        speckle(c, c8(0x9a948a), 0.04f, 62);
        return c.png();
    }
    if (name == "ash") {
        Canvas c = mottled(kSize, c8(0x4c4846), 0.14f, 4, 71);
        speckle(c, c8(0x2e2a28), 0.06f, 72);
        // At this density only about 8 of the 1024 pixels become orange embers.
        speckle(c, c8(0xe0602a), 0.008f, 73);
        return c.png();
    }
    if (name == "snow") {
        Canvas c = mottled(kSize, c8(0xeef2f8), 0.05f, 4, 81);
        speckle(c, c8(0xd4e0f0), 0.05f, 82);
        speckle(c, c8(0xffffff), 0.04f, 83);
        return c.png();
    }
    if (name == "crypt")
        return tiles(kSize).png();
    if (name == "water")
        return water(64).png();
    return {};
}

} // namespace velmora::assetgen
