#pragma once
// Putting a grip's text on the clipboard, and the status line that tells the player when it did not
// get there.
#include "ui/hud/windows/game_window.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/base/result.hpp>
#include <velmora/ecs/query.hpp>
#include <velmora/platform/clipboard.hpp>

#include <string>

namespace velmora::client {

// The text node under a grip editor's Reset and Copy buttons; `window` names the editor's window.
// Empty until a copy fails.
struct CopyStatusLine {
    WindowKind window = WindowKind::Admin;
};

// Sets the clipboard's text. Fails with "no clipboard" when there is none, else with the
// clipboard's own reason.
[[nodiscard]] base::Status copy_to_clipboard(Clipboard* clipboard, const std::string& text);

// "clipboard copy failed: <reason>" (the warning logged and the status shown after a failed copy).
[[nodiscard]] std::string copy_failed_text(const std::string& reason);

// The status line's text after a copy: empty after a success, the failure text after a failure.
[[nodiscard]] std::string copy_status_text(const base::Status& copied);

// Writes `text` into the status lines of `window`, only where it differs.
void show_copy_status(Query<Mut<Text>, const CopyStatusLine&>& lines, WindowKind window,
                      const std::string& text);

} // namespace velmora::client
