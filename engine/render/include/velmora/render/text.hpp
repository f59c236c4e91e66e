#pragma once
// Text shaping with HarfBuzz over FreeType faces, glyph rasterisation into the atlas, explicit line
// breaks and greedy word wrapping at a width.
#include "velmora/render/glyph_atlas.hpp"
#include "velmora/render/result.hpp"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora::render {

// One glyph bitmap of a laid-out text: where its atlas pixels go, relative to the block's top left.
struct PlacedGlyph {
    float x = 0, y = 0;
    AtlasRect atlas;
};

struct TextBlock {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;
    float height = 0;
    float line_height = 0;
    uint32_t line_count = 0;
};

class FontFace;

class Font {
  public:
    // Pixel sizes are clamped to this range so that no request can make an unbounded face or bitmap.
    static constexpr float kMinPixelSize = 1.0f;
    static constexpr float kMaxPixelSize = 256.0f;

    [[nodiscard]] static Result<std::unique_ptr<Font>> load(const std::filesystem::path& path);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    // Lays out UTF-8 text at a pixel size; lines break at '\n' and, with a width, between words (a
    // word wider than the width is broken between characters).
    [[nodiscard]] TextBlock layout(std::string_view utf8, float pixel_size,
                                   std::optional<float> max_width = {});

    [[nodiscard]] const GlyphAtlas& atlas() const { return atlas_; }
    // True when the font maps the code point to a real glyph.
    [[nodiscard]] bool has_glyph(char32_t code_point) const;

    // A rasterised glyph of one size: its atlas place and bearing.
    struct Cached {
        AtlasRect rect;
        int left = 0, top = 0;
        bool present = false;
    };

  private:
    Font() = default;
    FontFace& face(uint32_t pixel_size);
    const Cached& glyph(FontFace& face, uint32_t glyph_index);

    struct Library;
    std::unique_ptr<Library> lib_;
    std::vector<unsigned char> bytes_;
    std::map<uint32_t, std::unique_ptr<FontFace>> faces_;
    GlyphAtlas atlas_;
};

} // namespace velmora::render
