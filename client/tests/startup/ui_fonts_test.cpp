// The client's UI fonts, as the build puts them into the asset folder, show the scripts players
// write names and chat in.
#include "startup/app_setup.hpp"

#include <velmora/render/text.hpp>

#include <gtest/gtest.h>

#include <string>

namespace velmora::client {
namespace {

TEST(UiFonts, TheDefaultFontAndItsFallbacksCoverTheCommonScripts) {
    const ui::UiSettings settings = ui_font_settings(VELMORA_TEST_ASSET_DIR);
    auto font = render::Font::load(settings.font_path);
    ASSERT_TRUE(font.ok()) << font.error();
    for (const auto& path : settings.fallback_font_paths) {
        ASSERT_TRUE((*font)->add_fallback(path).ok()) << path;
    }
    struct Case {
        const char* script;
        char32_t code_point;
    };
    const Case cases[] = {
        {"Latin", U'é'},     {"Greek", U'Ω'},     {"Cyrillic", U'Ж'}, {"Han", U'名'},
        {"Hiragana", U'か'}, {"Katakana", U'カ'}, {"Hangul", U'한'},  {"Hangul", U'글'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " U+" + std::to_string(static_cast<unsigned>(c.code_point)));
        EXPECT_TRUE((*font)->has_glyph(c.code_point));
    }
}

} // namespace
} // namespace velmora::client
