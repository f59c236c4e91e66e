/*
 * Carries a copy attempt from the clipboard to the player: the returned status becomes a text, and
 * that text goes to the status line of the matching window.
 */
#include "ui/hud/grips/grip_copy.hpp"

#include <fmt/format.h>

namespace velmora::client {

base::Status copy_to_clipboard(Clipboard* clipboard, const std::string& text) {
    if (clipboard == nullptr) {
        return base::Error{"no clipboard"};
    }
    return clipboard->set_text(text);
}

std::string copy_failed_text(const std::string& reason) {
    return fmt::format("clipboard copy failed: {}", reason);
}

std::string copy_status_text(const base::Status& copied) {
    // Success gives an empty string, so showing the result also erases an earlier failure message.
    return copied.ok() ? std::string() : copy_failed_text(copied.error());
}

void show_copy_status(Query<Mut<Text>, const CopyStatusLine&>& lines, WindowKind window,
                      const std::string& text) {
    lines.each([&](Mut<Text> shown, const CopyStatusLine& line) {
        if (line.window == window && shown.get().text != text) {
            shown->text = text;
        }
    });
}

} // namespace velmora::client
