/*
 * Checks the way from a font file to placed glyphs: loading, line layout, the atlas that holds the
 * glyph bitmaps, and fallback fonts. Layout results are compared mostly with each other, or with
 * bounds that scale with the size, rather than with exact pixel values. Tests that only lay out
 * text share one font; those that add a fallback load their own, since a fallback changes how
 * later text is laid out.
 */
#include "temp_dir.hpp"
#include "velmora/render/text.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velmora::render;

namespace {

// Loaded on the first call and kept for the whole run, so its atlas gathers glyphs from several
// tests and no test may rely on it being empty. If loading fails, value() aborts the process after
// the EXPECT has printed the reason.
Font& font() {
    static std::unique_ptr<Font> f = [] {
        auto r = Font::load(VELMORA_TEST_FONT);
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
        return std::move(r.value());
    }();
    return *f;
}

} // namespace

TEST(Font, LoadFailsCleanlyForMissingOrBrokenFiles) {
    EXPECT_FALSE(Font::load("/nonexistent/font.ttf").ok());
    // A path that is no font: whether it is missing or holds plain text, the load has to fail.
    EXPECT_FALSE(Font::load("/etc/hostname").ok());
}

TEST(Font, LoadRefusesWhatIsNoFontFileWithoutReadingIt) {
    velmora::test::TempDir dir("font");
    dir.write("empty.ttf", "");
    std::filesystem::create_directories(dir.path() / "folder.ttf");
    // A sparse file past the bound: refused by its size, before any byte is read or allocated.
    {
        std::ofstream huge(dir.path() / "huge.ttf", std::ios::binary);
        // Seeking 65 MiB ahead and writing one byte gives a file of 65 MiB plus 1 byte that takes
        // hardly any disk space.
        huge.seekp(65ll * 1024 * 1024);
        huge.put('\0');
    }
    // Opening a pipe for reading normally blocks until a writer comes, so a loader that did not
    // check the kind of file would hang here.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.ttf").c_str(), 0600), 0);
    struct Case {
        const char* name;
        const char* reason;
    };
    for (const Case& c : {Case{"empty.ttf", "empty font file"}, Case{"folder.ttf", "cannot open font"},
                          Case{"huge.ttf", "larger than"}, Case{"pipe.ttf", "cannot open font"}}) {
        SCOPED_TRACE(c.name);
        auto r = Font::load(dir.path() / c.name);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
    }
}

TEST(Font, LoadReadsTheWholeFile) {
    // A copy outside the asset folder lays text out exactly as the original does.
    velmora::test::TempDir dir("font");
    const std::string whole = velmora::test::read_file(VELMORA_TEST_FONT);
    // Guards the comparison below: a short or failed read of the original would make the copy
    // meaningless.
    ASSERT_GT(whole.size(), 100000u);
    dir.write("copy.ttf", whole);
    auto copy = Font::load(dir.path() / "copy.ttf");
    ASSERT_TRUE(copy.ok()) << copy.error();
    const TextBlock a = copy.value()->layout("Velmora, 42 Qj", 17);
    const TextBlock b = font().layout("Velmora, 42 Qj", 17);
    EXPECT_GT(a.width, 0.0f);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.glyphs.size(), b.glyphs.size());
}

TEST(Font, SpecialGlyphsExistAndRender) {
    for (char32_t c : {U'…', U'—', U'∞', U'★', U'·'}) {
        EXPECT_TRUE(font().has_glyph(c)) << static_cast<uint32_t>(c);
    }
    const TextBlock b = font().layout("… — ∞ ★ ·", 24);
    EXPECT_EQ(b.glyphs.size(), 5u); // spaces have no bitmap
    for (const auto& g : b.glyphs) {
        EXPECT_GT(g.atlas.w, 0u);
        EXPECT_GT(g.atlas.h, 0u);
    }
}

TEST(Font, WidthGrowsWithSizeAndLineHeightFollowsSize) {
    // Starting at zero makes the first size prove that width and height are positive.
    float last_width = 0, last_height = 0;
    for (float size : {10.f, 16.f, 24.f, 48.f, 64.f}) {
        const TextBlock b = font().layout("Join Server", size);
        EXPECT_GT(b.width, last_width) << size;
        EXPECT_GT(b.height, last_height) << size;
        EXPECT_EQ(b.line_count, 1u);
        // At size 10 this accepts heights from 9.6 to 13.6.
        EXPECT_NEAR(b.height, size * 1.16f, size * 0.2f); // DejaVu's line gap
        last_width = b.width;
        last_height = b.height;
    }
}

TEST(Font, ExplicitLineBreaksMakeLines) {
    const TextBlock one = font().layout("alpha", 16);
    const TextBlock three = font().layout("alpha\nbeta\n\ngamma", 16);
    EXPECT_EQ(three.line_count, 4u); // the empty line counts
    EXPECT_FLOAT_EQ(three.height, one.height * 4);
    const TextBlock trailing = font().layout("a\n", 16);
    // A break at the end opens a second, empty line.
    EXPECT_EQ(trailing.line_count, 2u);
}

TEST(Font, WrapsBetweenWordsAtTheWidth) {
    const std::string text = "the quick brown fox jumps over the lazy dog";
    const TextBlock unwrapped = font().layout(text, 16);
    // The words need 2.5 times this width in total, so they cannot fit on two lines.
    const float limit = unwrapped.width / 2.5f;
    const TextBlock wrapped = font().layout(text, 16, limit);
    EXPECT_GE(wrapped.line_count, 3u);
    EXPECT_LE(wrapped.width, limit);
    // Each glyph stays inside the width.
    for (const auto& g : wrapped.glyphs)
        EXPECT_LE(g.x + float(g.atlas.w), limit + 1.0f);
}

TEST(Font, LongWordBreaksBetweenCharactersAndZeroWidthStillProgresses) {
    const TextBlock b = font().layout("abcdefghijklmnopqrstuvwxyz", 16, 40.0f);
    EXPECT_GT(b.line_count, 3u);
    EXPECT_LE(b.width, 40.0f);
    // Zero is a real limit here and does not mean unlimited. A character wider than the limit
    // still has to be placed, or the line would never advance.
    const TextBlock z = font().layout("abc", 16, 0.0f);
    EXPECT_EQ(z.line_count, 3u); // one character per line, never an endless loop
}

TEST(Font, HostileInputsStayBounded) {
    const TextBlock empty = font().layout("", 16);
    EXPECT_EQ(empty.line_count, 1u);
    EXPECT_EQ(empty.width, 0.0f);
    // 0xff and 0xfe occur nowhere in UTF-8, and 0xc3 announces a second byte that does not come.
    // The only demand is that layout returns.
    const std::string invalid = "\xff\xfe\xc3";
    (void)font().layout(invalid, 16);
    // The size is cut to a maximum before glyphs are rasterised; otherwise this one letter would
    // ask for an enormous bitmap.
    const TextBlock huge = font().layout("x", 1e9f);
    EXPECT_LE(huge.height, Font::kMaxPixelSize * 2);
    // Comparisons with NaN are false, so a plain range check could let it through, both as the
    // size and as the width limit.
    const TextBlock nan = font().layout("x", std::nanf(""), std::nanf(""));
    EXPECT_EQ(nan.line_count, 1u);
}

TEST(GlyphAtlas, GrowsAndKeepsPlacedGlyphs) {
    GlyphAtlas atlas;
    // Forty of these make 400,000 pixels, which is meant to outgrow the first atlas; the size
    // check after the loop confirms it.
    std::vector<uint8_t> bitmap(100 * 100, 7);
    std::vector<AtlasRect> rects;
    for (int i = 0; i < 40; ++i) {
        auto r = atlas.insert(100, 100, bitmap.data(), 100);
        ASSERT_TRUE(r);
        rects.push_back(*r);
    }
    EXPECT_GT(size_t(atlas.width()) * atlas.height(),
              size_t(GlyphAtlas::kInitialSide) * GlyphAtlas::kInitialSide);
    // The row offset uses the width the atlas has now, because growing may change the row length.
    // A rectangle keeps its x and y, so its first pixel must still be 7.
    for (const auto& r : rects)
        EXPECT_EQ(atlas.pixels()[size_t(r.y) * atlas.width() + r.x], 7);
    // No two rectangles overlap.
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const auto &a = rects[i], &b = rects[j];
            // Two rectangles are apart when one ends at or before the start of the other on either
            // axis; touching edges are fine.
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << i << " " << j;
        }
}

TEST(GlyphAtlas, RefusesOversizedBitmaps) {
    GlyphAtlas atlas;
    uint8_t px = 0;
    // A bitmap as wide as the largest atlas side is already too wide. Only one byte stands behind
    // the pointer, so the refusal has to come before any copying.
    EXPECT_FALSE(atlas.insert(GlyphAtlas::kMaxSide, 1, &px, 0));
    EXPECT_FALSE(atlas.insert(0, 5, &px, 0));
}

namespace {

// Gives each caller its own font: adding the fallback to the shared one would break the tests that
// expect the primary font to lack these characters.
std::unique_ptr<Font> font_with_fallback() {
    auto r = Font::load(VELMORA_TEST_FONT);
    EXPECT_TRUE(r.ok());
    auto f = std::move(r.value());
    EXPECT_TRUE(f->add_fallback(VELMORA_TEST_FALLBACK_FONT).ok());
    return f;
}

// Glyphs with the same atlas place are the same bitmap: the missing-glyph box is rasterised once.
size_t distinct_bitmaps(const TextBlock& b) {
    std::vector<std::pair<uint32_t, uint32_t>> places;
    for (const auto& g : b.glyphs)
        places.emplace_back(g.atlas.x, g.atlas.y);
    // unique only drops equal neighbours, so the places must be sorted first.
    std::sort(places.begin(), places.end());
    return size_t(std::unique(places.begin(), places.end()) - places.begin());
}

} // namespace

TEST(FontFallback, MissingCharactersComeFromTheFallbackFont) {
    const std::string cjk = "名前語";
    // If the primary font had this character, the rest of the test would prove nothing about the
    // fallback.
    ASSERT_FALSE(font().has_glyph(U'名'));
    const TextBlock boxes = font().layout(cjk, 24);
    EXPECT_EQ(distinct_bitmaps(boxes), 1u) << "the primary font alone draws three equal boxes";

    auto f = font_with_fallback();
    EXPECT_EQ(f->file_count(), 2u);
    EXPECT_TRUE(f->has_glyph(U'名'));
    EXPECT_TRUE(f->has_glyph(U'か'));
    const TextBlock b = f->layout(cjk, 24);
    EXPECT_GT(b.width, 24.0f * 2.5f);
    EXPECT_EQ(b.line_count, 1u);
    ASSERT_EQ(b.glyphs.size(), 3u);
    EXPECT_EQ(distinct_bitmaps(b), 3u);
    for (const auto& g : b.glyphs) {
        EXPECT_GT(g.atlas.w, 12u);
        EXPECT_GT(g.atlas.h, 12u);
    }
}

TEST(FontFallback, MixedTextMeasuresAsItsRunsAndWrapsInsideTheWidth) {
    auto f = font_with_fallback();
    struct Case {
        const char* text;
        std::vector<const char*> runs; // the same text cut where the font changes
    };
    const Case cases[] = {
        {"Hero 名前 Ωμέγα", {"Hero ", "名前", " Ωμέγα"}},
        {"日本語とEnglish", {"日本語と", "English"}},
        {"カタカナ text", {"カタカナ", " text"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float sum = 0;
        for (const char* run : c.runs)
            sum += f->layout(run, 20).width;
        const TextBlock whole = f->layout(c.text, 20);
        // Runs in different fonts have no kerning between them, so their widths simply add up.
        EXPECT_NEAR(whole.width, sum, 0.01f);
        EXPECT_EQ(whole.line_count, 1u);

        // At 0.6 of the full width one line is too short, which forces at least one break.
        const float limit = whole.width * 0.6f;
        const TextBlock wrapped = f->layout(c.text, 20, limit);
        EXPECT_GE(wrapped.line_count, 2u);
        EXPECT_LE(wrapped.width, limit);
        // Spaces make no glyphs, so a space that vanishes at a break does not change the count.
        EXPECT_EQ(wrapped.glyphs.size(), whole.glyphs.size()) << "no glyph lost at a break";
        for (const auto& g : wrapped.glyphs)
            EXPECT_LE(g.x + float(g.atlas.w), limit + 1.0f);
    }
    // Greek stays with the primary font, which has it.
    EXPECT_FLOAT_EQ(f->layout("Ωμέγα", 20).width, font().layout("Ωμέγα", 20).width);
}

TEST(FontFallback, CharactersNoFontHasStillLayOut) {
    auto f = font_with_fallback();
    // In order: a private-use character alone, the same between letters, its UTF-8 form cut off
    // after three of four bytes, and one that follows a combining accent and precedes a zero-width
    // joiner.
    for (const char* text :
         {"\U0010FFFD", "a\U0010FFFDb", "\xF4\x8F\xBF", "e\xCC\x81\U0010FFFD\xE2\x80\x8D"}) {
        SCOPED_TRACE(text);
        const TextBlock b = f->layout(text, 18);
        EXPECT_EQ(b.line_count, 1u);
        EXPECT_GE(b.width, 0.0f);
    }
    const TextBlock unknown = f->layout("\U0010FFFD", 18);
    EXPECT_GT(unknown.width, 0.0f) << "the missing-glyph box keeps its room";
}

TEST(FontFallback, AFallbackThatCannotLoadChangesNothing) {
    auto r = Font::load(VELMORA_TEST_FONT);
    ASSERT_TRUE(r.ok());
    auto f = std::move(r.value());
    EXPECT_FALSE(f->add_fallback("/nonexistent/font.ttf").ok());
    EXPECT_FALSE(f->add_fallback("/etc/hostname").ok());
    // A failed add must not leave a half-loaded file in the list.
    EXPECT_EQ(f->file_count(), 1u);
    EXPECT_FLOAT_EQ(f->layout("Join Server", 16).width, font().layout("Join Server", 16).width);
}

TEST(FontFallback, AFallbackAddedAfterLayingOutTextIsUsed) {
    auto r = Font::load(VELMORA_TEST_FONT);
    ASSERT_TRUE(r.ok());
    auto f = std::move(r.value());
    // A first fallback that lacks the characters too: the font then remembers where it found none.
    ASSERT_TRUE(f->add_fallback(VELMORA_TEST_FONT).ok());
    const TextBlock before = f->layout("名前", 24);
    ASSERT_TRUE(f->add_fallback(VELMORA_TEST_FALLBACK_FONT).ok());
    const TextBlock after = f->layout("名前", 24);
    EXPECT_EQ(distinct_bitmaps(before), 1u);
    // The two characters now have their own bitmaps, so what was remembered as missing has to be
    // forgotten when a fallback is added.
    EXPECT_EQ(distinct_bitmaps(after), 2u);
}
