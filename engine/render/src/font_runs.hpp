#pragma once
// Splits a paragraph into runs that one font file shapes, so that characters the primary font lacks
// come from a fallback font.
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace velmora::render {

struct FontRun {
    size_t begin = 0, end = 0; // byte range in the paragraph
    size_t file = 0;           // which font file shapes it
};

// `file_for` names the file for a character; `file_has` says whether a file has it. Marks, joiners
// and variation selectors stay with the character before them when that run's font has them, so a
// cluster is never split across fonts. Bytes that are not UTF-8 count as U+FFFD.
[[nodiscard]] std::vector<FontRun> split_font_runs(std::string_view paragraph,
                                                   const std::function<size_t(char32_t)>& file_for,
                                                   const std::function<bool(size_t, char32_t)>& file_has);

} // namespace velmora::render
