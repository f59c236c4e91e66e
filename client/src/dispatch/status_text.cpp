/*
 * Cuts text down to a few bounded lines for the status line. It walks the text line by line,
 * measures each line in characters but cuts it in bytes, and marks each place where something was
 * dropped. Only the anonymous helpers know about UTF-8; the rest works on byte offsets.
 */
#include "dispatch/status_text.hpp"

#include <velmora/app/log.hpp>

#include <algorithm>

namespace velmora::client {
namespace {

// In UTF-8 every byte after the first of a character has the bit pattern 10xxxxxx.
[[nodiscard]] bool is_continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte length of the first `max_chars` characters of `line`, or its whole length when shorter.
[[nodiscard]] std::size_t prefix_bytes(std::string_view line, std::size_t max_chars) {
    std::size_t chars = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (is_continuation_byte(line[at])) {
            continue;
        }
        // Tested before counting, so the cut falls on the first byte of the next character and the
        // last kept one stays whole: "éa" with a limit of 1 gives 2.
        if (chars == max_chars) {
            return at;
        }
        ++chars;
    }
    return line.size();
}

} // namespace

std::string status_line_text(std::string_view text) {
    std::string shown;
    std::size_t line_start = 0;
    for (std::size_t line = 0; line < kStatusMaxLines; ++line) {
        // Without a further newline, find gives npos, which min turns into the end of the text.
        const std::size_t line_end = std::min(text.find('\n', line_start), text.size());
        const std::string_view whole = text.substr(line_start, line_end - line_start);
        const std::size_t kept = prefix_bytes(whole, kStatusMaxLineChars);
        shown.append(whole.substr(0, kept));
        const bool line_cut = kept < whole.size();
        if (line_end == text.size()) {
            if (line_cut) {
                shown.append(kStatusEllipsis);
            }
            return shown;
        }
        // A newline was found here, so text ending in a newline after its third line still gets
        // the ellipsis.
        const bool last_shown = line + 1 == kStatusMaxLines;
        if (line_cut || last_shown) {
            shown.append(kStatusEllipsis);
        }
        if (last_shown) {
            break;
        }
        shown.push_back('\n');
        line_start = line_end + 1;
    }
    return shown;
}

std::string shorten_for_status_line(std::string text) {
    std::string shown = status_line_text(text);
    if (shown.size() == text.size()) {
        return text; // within the bounds, so unchanged
    }
    log::logger("client::dispatch")->info("status text shortened for the status line: {}", text);
    return shown;
}

} // namespace velmora::client
