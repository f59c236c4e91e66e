/*
 * Packs glyph bitmaps into one 8-bit image, in rows called shelves. insert asks place for a free
 * spot, lets grow double a side until there is one, and then copies the pixels. Placed rectangles
 * keep their pixel position when the atlas grows, but texture coordinates divided by its size have
 * to be worked out again.
 */
#include "velmora/render/glyph_atlas.hpp"

#include <cstring>

namespace velmora::render {

namespace {
constexpr uint32_t kPadding = 1; // keeps bilinear samples from bleeding into neighbours
}

GlyphAtlas::GlyphAtlas()
    : width_(kInitialSide), height_(kInitialSide), pixels_(size_t(kInitialSide) * kInitialSide, 0) {}

std::optional<AtlasRect> GlyphAtlas::place(uint32_t w, uint32_t h) {
    const uint32_t pw = w + kPadding, ph = h + kPadding;
    if (pw > width_)
        return std::nullopt;
    // Takes the first shelf with room. A shelf keeps the height of its first glyph: a 10x12 glyph
    // opens one of height 13, so a later glyph 14 high needs another shelf.
    for (Shelf& s : shelves_) {
        if (ph <= s.height && s.next_x + pw <= width_) {
            AtlasRect r{s.next_x, s.y, w, h};
            s.next_x += pw;
            return r;
        }
    }
    const uint32_t top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
    if (top + ph > height_)
        return std::nullopt;
    shelves_.push_back({top, ph, pw});
    return AtlasRect{0, top, w, h};
}

bool GlyphAtlas::grow() {
    // Alternate sides so the atlas stays roughly square; rows are re-laid for a new width.
    if (height_ <= width_ && height_ < kMaxSide) {
        height_ *= 2;
        pixels_.resize(size_t(width_) * height_, 0);
        return true;
    }
    if (width_ < kMaxSide) {
        const uint32_t new_width = width_ * 2;
        std::vector<uint8_t> wider(size_t(new_width) * height_, 0);
        // Rows lie one after another, so a new width moves the start of each row, while extra
        // height only adds zeroed rows at the end.
        for (uint32_t y = 0; y < height_; ++y)
            std::memcpy(&wider[size_t(y) * new_width], &pixels_[size_t(y) * width_], width_);
        pixels_ = std::move(wider);
        width_ = new_width;
        return true;
    }
    return false;
}

std::optional<AtlasRect> GlyphAtlas::insert(uint32_t w, uint32_t h, const uint8_t* bitmap, int pitch) {
    // A side equal to kMaxSide is refused too, because padding needs one more pixel.
    if (w == 0 || h == 0 || w >= kMaxSide || h >= kMaxSide)
        return std::nullopt;
    std::optional<AtlasRect> r = place(w, h);
    while (!r && grow())
        r = place(w, h);
    if (!r)
        return std::nullopt;
    for (uint32_t y = 0; y < h; ++y) {
        // A negative pitch means the bottom row is stored first. With h 3 and pitch -4, row 0 is
        // read from offset 8 and row 2 from offset 0.
        const uint8_t* src =
            pitch >= 0 ? bitmap + ptrdiff_t(y) * pitch : bitmap + ptrdiff_t(h - 1 - y) * -pitch;
        std::memcpy(&pixels_[size_t(r->y + y) * width_ + r->x], src, w);
    }
    // Changes with every stored glyph, so a user of the atlas can tell that there are new pixels.
    ++version_;
    return r;
}

} // namespace velmora::render
