#pragma once
// One-channel coverage atlas for glyph bitmaps, packed in shelves. It grows by doubling a side and
// keeps every placed glyph where it is, so texture coordinates only need the new size.
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::render {

struct AtlasRect {
    uint32_t x = 0, y = 0, w = 0, h = 0;
};

class GlyphAtlas {
  public:
    static constexpr uint32_t kInitialSide = 512;
    static constexpr uint32_t kMaxSide = 4096; // bounds the memory text can take

    GlyphAtlas();

    // Copies a w x h coverage bitmap (rows `pitch` bytes apart) into the atlas; none when full.
    [[nodiscard]] std::optional<AtlasRect> insert(uint32_t w, uint32_t h, const uint8_t* bitmap, int pitch);

    [[nodiscard]] uint32_t width() const { return width_; }
    [[nodiscard]] uint32_t height() const { return height_; }
    [[nodiscard]] const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Bumped on every change; the renderer uploads when it differs from what it saw.
    [[nodiscard]] uint64_t version() const { return version_; }

  private:
    struct Shelf {
        uint32_t y, height, next_x;
    };
    [[nodiscard]] bool grow();
    [[nodiscard]] std::optional<AtlasRect> place(uint32_t w, uint32_t h);

    uint32_t width_;
    uint32_t height_;
    std::vector<uint8_t> pixels_;
    std::vector<Shelf> shelves_;
    uint64_t version_ = 1;
};

} // namespace velmora::render
