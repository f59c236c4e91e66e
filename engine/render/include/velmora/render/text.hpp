#pragma once
// Text shaping with HarfBuzz over FreeType faces, glyph rasterisation into the atlas, explicit line
// breaks and greedy word wrapping at a width. A font may have fallback fonts for the characters it
// lacks; each run of text is shaped with the first font that has its characters.
#include "velmora/render/glyph_atlas.hpp"
#include "velmora/render/result.hpp"

#include <cstdint>
#include <filesystem>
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
struct FontFile;

class Font {
  public:
    // Pixel sizes are clamped to this range so that no request can make an unbounded face or bitmap.
    static constexpr float kMinPixelSize = 1.0f;
    static constexpr float kMaxPixelSize = 256.0f;

    [[nodiscard]] static Result<std::unique_ptr<Font>> load(const std::filesystem::path& path);
    // Adds a font tried, after this one and the fallbacks added before, for characters they lack;
    // fails (and changes nothing) when the file is missing or not a font.
    [[nodiscard]] Status add_fallback(const std::filesystem::path& path);
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    // Lays out UTF-8 text at a pixel size; lines break at '\n' and, with a width, between words (a
    // word wider than the width is broken between characters).
    [[nodiscard]] TextBlock layout(std::string_view utf8, float pixel_size,
                                   std::optional<float> max_width = {});

    [[nodiscard]] const GlyphAtlas& atlas() const { return atlas_; }
    // True when the font or one of its fallbacks maps the code point to a real glyph.
    [[nodiscard]] bool has_glyph(char32_t code_point) const;
    // How many font files take part: this one and its fallbacks.
    [[nodiscard]] size_t file_count() const { return files_.size(); }

    // A rasterised glyph of one size: its atlas place and bearing.
    struct Cached {
        AtlasRect rect;
        int left = 0, top = 0;
        bool present = false;
    };

  private:
    struct Library;

    Font() = default;
    FontFace& face(size_t file, uint32_t pixel_size);
    const Cached& glyph(FontFace& face, uint32_t glyph_index);
    // The first file that has the code point; the primary one when none has it.
    [[nodiscard]] size_t file_for(char32_t code_point);
    [[nodiscard]] bool file_has(size_t file, char32_t code_point) const;

    std::unique_ptr<Library> lib_;
    std::vector<std::unique_ptr<FontFile>> files_; // the primary font first, then the fallbacks
    // file_for's answers for the Basic Multilingual Plane, filled as characters are met
    // (kUnknownFile until then), so that laying out text looks each character up once.
    static constexpr uint8_t kUnknownFile = 0xFF;
    std::vector<uint8_t> file_of_bmp_;
    GlyphAtlas atlas_;
};

} // namespace velmora::render
