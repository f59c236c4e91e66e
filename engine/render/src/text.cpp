#include "velmora/render/text.hpp"
#include "font_runs.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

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

// One font file: its bytes (FreeType reads them in place), a face for character look-ups and a
// face for each pixel size in use.
struct FontFile {
    std::vector<unsigned char> bytes;
    FT_Face lookup = nullptr;
    std::map<uint32_t, std::unique_ptr<FontFace>> sizes;
    ~FontFile() {
        sizes.clear();
        if (lookup)
            FT_Done_Face(lookup);
    }
};

namespace {

// Far above any real font (the largest one shipped is about 5 MB), so a wrong path cannot make
// start-up allocate without bound.
constexpr std::uintmax_t kMaxFontFileBytes = 64u * 1024 * 1024;

// The whole file in one read: fonts are megabytes and are read before the first frame.
Result<std::vector<unsigned char>> read_font_bytes(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return Error{"cannot open font " + path.string()};
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec)
        return Error{"cannot open font " + path.string()};
    if (size > kMaxFontFileBytes)
        return Error{"font file larger than " + std::to_string(kMaxFontFileBytes) +
                     " bytes: " + path.string()};
    if (size == 0)
        return Error{"empty font file " + path.string()};
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return Error{"cannot read font " + path.string()};
    return bytes;
}

Result<std::unique_ptr<FontFile>> open_font_file(FT_Library ft, const std::filesystem::path& path) {
    auto bytes = read_font_bytes(path);
    if (!bytes)
        return Error{bytes.error()};
    auto file = std::make_unique<FontFile>();
    file->bytes = std::move(bytes.value());
    // Opening the look-up face also makes a broken file fail here rather than at the first text.
    if (FT_New_Memory_Face(ft, file->bytes.data(), static_cast<FT_Long>(file->bytes.size()), 0,
                           &file->lookup) != 0)
        return Error{"not a font file: " + path.string()};
    return file;
}

} // namespace

Font::~Font() {
    files_.clear(); // faces before the library
}

Result<std::unique_ptr<Font>> Font::load(const std::filesystem::path& path) {
    std::unique_ptr<Font> font(new Font());
    font->lib_ = std::make_unique<Library>();
    if (FT_Init_FreeType(&font->lib_->ft) != 0)
        return Error{"FreeType failed to start"};
    auto file = open_font_file(font->lib_->ft, path);
    if (!file)
        return Error{file.error()};
    font->files_.push_back(std::move(file.value()));
    return font;
}

Status Font::add_fallback(const std::filesystem::path& path) {
    auto file = open_font_file(lib_->ft, path);
    if (!file)
        return Error{file.error()};
    files_.push_back(std::move(file.value()));
    file_of_bmp_.clear(); // characters the earlier files lack may be in this one
    return Ok{};
}

FontFace& Font::face(size_t file_index, uint32_t pixel_size) {
    FontFile& file = *files_[file_index];
    auto it = file.sizes.find(pixel_size);
    if (it != file.sizes.end())
        return *it->second;
    auto f = std::make_unique<FontFace>();
    FT_New_Memory_Face(lib_->ft, file.bytes.data(), static_cast<FT_Long>(file.bytes.size()), 0, &f->face);
    FT_Set_Pixel_Sizes(f->face, 0, pixel_size);
    f->hb = hb_ft_font_create_referenced(f->face);
    hb_ft_font_set_load_flags(f->hb, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT);
    f->buffer = hb_buffer_create();
    f->ascender = static_cast<float>(f->face->size->metrics.ascender) / 64.0f;
    f->line_height = static_cast<float>(f->face->size->metrics.height) / 64.0f;
    return *file.sizes.emplace(pixel_size, std::move(f)).first->second;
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

bool Font::file_has(size_t file, char32_t code_point) const {
    return FT_Get_Char_Index(files_[file]->lookup, code_point) != 0;
}

size_t Font::file_for(char32_t code_point) {
    const bool cached = code_point <= 0xFFFF && files_.size() < kUnknownFile;
    if (cached) {
        if (file_of_bmp_.empty())
            file_of_bmp_.assign(0x10000, kUnknownFile);
        if (file_of_bmp_[code_point] != kUnknownFile)
            return file_of_bmp_[code_point];
    }
    size_t file = 0; // the primary font's missing-glyph box when no file has it
    for (size_t i = 0; i < files_.size(); ++i)
        if (file_has(i, code_point)) {
            file = i;
            break;
        }
    if (cached)
        file_of_bmp_[code_point] = static_cast<uint8_t>(file);
    return file;
}

bool Font::has_glyph(char32_t code_point) const {
    for (size_t i = 0; i < files_.size(); ++i)
        if (file_has(i, code_point))
            return true;
    return false;
}

namespace {

struct Shaped {
    FontFace* face; // the font file's face that shaped it
    uint32_t glyph;
    uint32_t cluster; // byte offset in the paragraph
    float advance;
    float x_offset, y_offset;
};

bool is_space(char c) {
    return c == ' ' || c == '\t';
}

// Shapes the bytes begin..end of the paragraph with one face (the rest of the paragraph is context)
// and appends the glyphs; clusters stay byte offsets into the whole paragraph.
void shape_run(FontFace& f, std::string_view para, size_t begin, size_t end, std::vector<Shaped>& out) {
    hb_buffer_clear_contents(f.buffer);
    hb_buffer_add_utf8(f.buffer, para.data(), static_cast<int>(para.size()), static_cast<unsigned>(begin),
                       static_cast<int>(end - begin));
    hb_buffer_guess_segment_properties(f.buffer);
    hb_shape(f.hb, f.buffer, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(f.buffer, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(f.buffer, &n);
    for (unsigned i = 0; i < n; ++i)
        out.push_back({&f, info[i].codepoint, info[i].cluster, static_cast<float>(pos[i].x_advance) / 64.0f,
                       static_cast<float>(pos[i].x_offset) / 64.0f,
                       static_cast<float>(pos[i].y_offset) / 64.0f});
}

} // namespace

TextBlock Font::layout(std::string_view utf8, float pixel_size, std::optional<float> max_width) {
    const float clamped =
        std::isfinite(pixel_size) ? std::clamp(pixel_size, kMinPixelSize, kMaxPixelSize) : 16.0f;
    const auto pixels = static_cast<uint32_t>(std::lround(clamped));
    // Line metrics come from the primary font, so lines keep one pitch whatever fonts they mix.
    FontFace& f = face(0, pixels);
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
            const Cached& c = glyph(*s.face, s.glyph);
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

        shaped.clear();
        if (files_.size() == 1) {
            shape_run(f, para, 0, para.size(), shaped);
        } else {
            const auto runs = split_font_runs(
                para, [this](char32_t cp) { return file_for(cp); },
                [this](size_t file, char32_t cp) { return file_has(file, cp); });
            for (const FontRun& run : runs)
                shape_run(face(run.file, pixels), para, run.begin, run.end, shaped);
        }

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
