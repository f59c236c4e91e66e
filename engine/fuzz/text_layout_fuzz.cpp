// Lays out arbitrary text (as a server may send it) at arbitrary sizes and wrap widths.
#include "velmora/render/text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace {

using velmora::render::Font;
using velmora::render::TextBlock;

Font& font() {
    // Loaded on first use and then kept for the whole process: release() gives up ownership, so
    // the font is not destroyed at exit.
    static Font* const loaded = [] {
        auto result = Font::load(VELMORA_FUZZ_FONT);
        if (!result) {
            std::fprintf(stderr, "%s\n", result.error().c_str());
            std::abort();
        }
        return std::move(result).value().release();
    }();
    return *loaded;
}

// The wrap width from two bytes: none, a few odd values, or 0 to 2047 pixels.
std::optional<float> wrap_width(std::uint8_t high, std::uint8_t low) {
    switch (high) {
    case 0xff:
        return std::nullopt;
    case 0xfe:
        return -static_cast<float>(low);
    case 0xfd:
        return std::numeric_limits<float>::quiet_NaN();
    case 0xfc:
        return std::numeric_limits<float>::infinity();
    default:
        // The low three bits of `high` and all of `low` give the whole pixels, the top five bits a
        // fraction in 32nds. High 0x0a and low 0x10 give 528 + 1/32.
        return static_cast<float>((high & 0x07) << 8 | low) + static_cast<float>(high >> 3) / 32.0f;
    }
}

void check(const TextBlock& block, std::string_view text) {
    // Counts an empty paragraph too: "a\n\nb" has three, and empty text has one.
    const auto paragraphs = static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (block.line_count < paragraphs) {
        std::abort(); // every paragraph takes a line at least
    }
    // The slack is one percent of the height plus one pixel, to absorb float rounding: a height of
    // 80 may be off by 1.8.
    if (std::abs(block.height - static_cast<float>(block.line_count) * block.line_height) >
        0.01f * block.height + 1) {
        std::abort();
    }
    if (!std::isfinite(block.width) || block.width < 0) {
        std::abort();
    }
    const auto& atlas = font().atlas();
    for (const auto& glyph : block.glyphs) {
        // A glyph's rectangle has to lie inside the atlas, or drawing it would sample outside the
        // texture.
        if (!std::isfinite(glyph.x) || !std::isfinite(glyph.y) ||
            glyph.atlas.x + glyph.atlas.w > atlas.width() || glyph.atlas.y + glyph.atlas.h > atlas.height()) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Three bytes choose the size and width; the rest, possibly nothing, is the text.
    if (size < 3) {
        return 0;
    }
    // Gives 1 to 96, so the size is never zero; a byte of 200 becomes 9.
    const float pixel_size = static_cast<float>(data[0] % 96 + 1);
    const std::optional<float> width = wrap_width(data[1], data[2]);
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);

    const TextBlock unwrapped = font().layout(text, pixel_size);
    check(unwrapped, text);
    const TextBlock wrapped = font().layout(text, pixel_size, width);
    check(wrapped, text);
    if (wrapped.line_count < unwrapped.line_count) {
        std::abort(); // wrapping only ever adds lines
    }
    return 0;
}
