/*
 * Walks a UTF-8 paragraph one character at a time and groups neighbours that use the same font
 * file. split_font_runs decodes each character, asks the callbacks which file to use, and extends
 * the last run or starts a new one. The runs cover the paragraph in order and without gaps, and an
 * empty paragraph gives none.
 */
#include "font_runs.hpp"

#include <hb.h>

namespace velmora::render {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the character at `at` and returns it with its length in bytes; malformed input yields
// U+FFFD for one byte, the way HarfBuzz reads it.
std::pair<char32_t, size_t> decode(std::string_view s, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return {lead, 1};
    size_t length = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        // The lead byte gives the length and the top bits; each later byte adds six. E2 82 AC
        // starts as 2, becomes 0x82 and ends as 0x20AC, with length 3.
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return {kReplacement, 1};
    }
    // Keeps the loop below from reading past the end when the text stops inside a character.
    if (s.size() - at < length)
        return {kReplacement, 1};
    for (size_t i = 1; i < length; ++i) {
        // Only the lead byte is consumed, so the byte that broke the sequence is decoded afresh:
        // C3 41 gives U+FFFD and then A.
        if ((byte(at + i) & 0xC0) != 0x80)
            return {kReplacement, 1};
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    return {cp, length};
}

// Characters that only make sense together with the one before them.
bool attaches_to_previous(char32_t cp) {
    // These two are format characters, not marks, so the category test below would miss them.
    if (cp == 0x200C || cp == 0x200D) // zero-width non-joiner and joiner
        return true;
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), cp)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
    default:
        return false;
    }
}

} // namespace

std::vector<FontRun> split_font_runs(std::string_view paragraph,
                                     const std::function<size_t(char32_t)>& file_for,
                                     const std::function<bool(size_t, char32_t)>& file_has) {
    std::vector<FontRun> runs;
    size_t at = 0;
    while (at < paragraph.size()) {
        const auto [cp, length] = decode(paragraph, at);
        size_t file = file_for(cp);
        // If file 0 shapes an e and file_for picks file 1 for the accent after it, the accent
        // stays in file 0 as long as that file has it.
        if (!runs.empty() && file != runs.back().file && attaches_to_previous(cp) &&
            file_has(runs.back().file, cp))
            file = runs.back().file;
        if (!runs.empty() && runs.back().file == file)
            runs.back().end = at + length;
        else
            runs.push_back({at, at + length, file});
        at += length;
    }
    return runs;
}

} // namespace velmora::render
