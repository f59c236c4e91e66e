#include "velmora/render/text.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

namespace velmora::render {

struct Font::Library {
    FT_Library ft = nullptr;
    ~Library() {
        if (ft)
            FT_Done_FreeType(ft);
    }
};

// A FreeType face and its HarfBuzz font at one pixel size, with the glyphs rasterised at that size.
class FontFace {
  public:
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    hb_buffer_t* buffer = nullptr;
    float ascender = 0;
    float line_height = 0;
    std::unordered_map<uint32_t, Font::Cached> glyphs;
    ~FontFace() {
        if (buffer)
            hb_buffer_destroy(buffer);
        if (hb)
            hb_font_destroy(hb);
        if (face)
            FT_Done_Face(face);
    }
};

Font::~Font() {
    faces_.clear(); // faces before the library
}

Result<std::unique_ptr<Font>> Font::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Error{"cannot open font " + path.string()};
    std::unique_ptr<Font> font(new Font());
    font->bytes_.assign(std::istreambuf_iterator<char>(in), {});
    if (font->bytes_.empty())
        return Error{"empty font file " + path.string()};
    font->lib_ = std::make_unique<Library>();
    if (FT_Init_FreeType(&font->lib_->ft) != 0)
        return Error{"FreeType failed to start"};
    // Probe once so a broken file fails here rather than at the first text.
    FT_Face probe = nullptr;
    if (FT_New_Memory_Face(font->lib_->ft, font->bytes_.data(), static_cast<FT_Long>(font->bytes_.size()), 0,
                           &probe) != 0)
        return Error{"not a font file: " + path.string()};
    FT_Done_Face(probe);
    return font;
}

FontFace& Font::face(uint32_t pixel_size) {
    auto it = faces_.find(pixel_size);
    if (it != faces_.end())
        return *it->second;
    auto f = std::make_unique<FontFace>();
    FT_New_Memory_Face(lib_->ft, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &f->face);
    FT_Set_Pixel_Sizes(f->face, 0, pixel_size);
    f->hb = hb_ft_font_create_referenced(f->face);
    hb_ft_font_set_load_flags(f->hb, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT);
    f->buffer = hb_buffer_create();
    f->ascender = static_cast<float>(f->face->size->metrics.ascender) / 64.0f;
    f->line_height = static_cast<float>(f->face->size->metrics.height) / 64.0f;
    return *faces_.emplace(pixel_size, std::move(f)).first->second;
}

const Font::Cached& Font::glyph(FontFace& f, uint32_t glyph_index) {
    auto it = f.glyphs.find(glyph_index);
    if (it != f.glyphs.end())
        return it->second;
    Cached c;
    if (FT_Load_Glyph(f.face, glyph_index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0 &&
        FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = f.face->glyph->bitmap;
        if (bm.width > 0 && bm.rows > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            if (auto rect = atlas_.insert(bm.width, bm.rows, bm.buffer, bm.pitch)) {
                c.rect = *rect;
                c.left = f.face->glyph->bitmap_left;
                c.top = f.face->glyph->bitmap_top;
                c.present = true;
            }
        }
    }
    return f.glyphs.emplace(glyph_index, c).first->second;
}

bool Font::has_glyph(char32_t code_point) const {
    if (faces_.empty()) {
        FT_Face probe = nullptr;
        if (FT_New_Memory_Face(lib_->ft, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &probe) != 0)
            return false;
        const bool has = FT_Get_Char_Index(probe, code_point) != 0;
        FT_Done_Face(probe);
        return has;
    }
    return FT_Get_Char_Index(faces_.begin()->second->face, code_point) != 0;
}

namespace {

struct Shaped {
    uint32_t glyph;
    uint32_t cluster; // byte offset in the paragraph
    float advance;
    float x_offset, y_offset;
};

bool is_space(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

TextBlock Font::layout(std::string_view utf8, float pixel_size, std::optional<float> max_width) {
    const float clamped =
        std::isfinite(pixel_size) ? std::clamp(pixel_size, kMinPixelSize, kMaxPixelSize) : 16.0f;
    FontFace& f = face(static_cast<uint32_t>(std::lround(clamped)));
    const bool wrap = max_width && std::isfinite(*max_width);
    const float limit = wrap ? std::max(0.0f, *max_width) : 0.0f;

    TextBlock block;
    block.line_height = f.line_height;
    float pen_y = 0;
    std::vector<Shaped> shaped;

    auto emit_line = [&](const std::vector<Shaped>& glyphs, size_t from, size_t to, float line_width) {
        float x = 0;
        const float baseline = pen_y + f.ascender;
        for (size_t i = from; i < to; ++i) {
            const Shaped& s = glyphs[i];
            const Cached& c = glyph(f, s.glyph);
            if (c.present)
                block.glyphs.push_back({std::round(x + s.x_offset + static_cast<float>(c.left)),
                                        std::round(baseline - s.y_offset - static_cast<float>(c.top)),
                                        c.rect});
            x += s.advance;
        }
        block.width = std::max(block.width, line_width);
        pen_y += f.line_height;
        ++block.line_count;
    };

    size_t start = 0;
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos)
            end = utf8.size();
        std::string_view para = utf8.substr(start, end - start);
        if (!para.empty() && para.back() == '\r')
            para.remove_suffix(1);

        hb_buffer_clear_contents(f.buffer);
        hb_buffer_add_utf8(f.buffer, para.data(), static_cast<int>(para.size()), 0,
                           static_cast<int>(para.size()));
        hb_buffer_guess_segment_properties(f.buffer);
        hb_shape(f.hb, f.buffer, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(f.buffer, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(f.buffer, &n);
        shaped.clear();
        for (unsigned i = 0; i < n; ++i)
            shaped.push_back(
                {info[i].codepoint, info[i].cluster, static_cast<float>(pos[i].x_advance) / 64.0f,
                 static_cast<float>(pos[i].x_offset) / 64.0f, static_cast<float>(pos[i].y_offset) / 64.0f});

        // Greedy wrapping: break after the last space that fits; a lone long word breaks anywhere.
        size_t line_start = 0;
        while (line_start < shaped.size() || (line_start == 0 && shaped.empty())) {
            if (shaped.empty()) {
                emit_line(shaped, 0, 0, 0);
                break;
            }
            float width = 0;
            size_t i = line_start;
            size_t last_break = std::string_view::npos; // index of the space glyph
            float width_at_break = 0;
            for (; i < shaped.size(); ++i) {
                const bool space = shaped[i].cluster < para.size() && is_space(para[shaped[i].cluster]);
                if (wrap && !space && width + shaped[i].advance > limit && i > line_start)
                    break;
                if (space) {
                    last_break = i;
                    width_at_break = width;
                }
                width += shaped[i].advance;
            }
            if (i >= shaped.size()) {
                emit_line(shaped, line_start, shaped.size(), width);
                break;
            }
            if (last_break != std::string_view::npos && last_break > line_start) {
                emit_line(shaped, line_start, last_break, width_at_break);
                line_start = last_break;
            } else {
                emit_line(shaped, line_start, i, width);
                line_start = i;
            }
            // Spaces at the start of a wrapped line are swallowed.
            while (line_start < shaped.size() && shaped[line_start].cluster < para.size() &&
                   is_space(para[shaped[line_start].cluster]))
                ++line_start;
            if (line_start >= shaped.size())
                break;
        }
        if (end >= utf8.size())
            break;
        start = end + 1;
    }
    block.height = pen_y;
    return block;
}

} // namespace velmora::render
