/*
 * Caps names and tooltip lines by passing them to utf8_prefix, each with its own byte limit.
 */
#include "ui/hud/shown_text.hpp"

#include "ui/widgets/utf8_text.hpp"

namespace velmora::client {

std::string_view shown_name(std::string_view name) {
    return utf8_prefix(name, SHOWN_NAME_BYTES);
}

std::string_view shown_tooltip_line(std::string_view line) {
    return utf8_prefix(line, SHOWN_TOOLTIP_LINE_BYTES);
}

} // namespace velmora::client
