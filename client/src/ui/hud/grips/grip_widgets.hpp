#pragma once
// The pieces the grip editors of the Admin and Tune windows share: text buttons, the seven value
// rows, the Reset and Copy row with its copy glyph, and the copy status line. Every button carries
// `BlocksClicks` and an interaction state; the callers add their own components to what is returned.
#include "ui/hud/grips/grip_fields.hpp"
#include "ui/hud/windows/game_window.hpp"
#include "ui/widgets/colours.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/ecs/commands.hpp>

#include <string>

namespace velmora::client {

// The colour of a selected tab button.
inline constexpr Rgba SELECTED_TAB{0.2f, 0.6f, 0.7f, 1.0f};

// A button of the button colour (or `background`) with a text label, corner radius 4.
EntityCommands spawn_text_button(EntityCommands& parent, std::string label, float font_size, Edges padding,
                                 Rgba background);

struct GripRowNodes {
    EntityCommands minus;
    EntityCommands value;
    EntityCommands plus;
};

// One row of a grip editor: the field's label, "-", the value text `value`, "+".
GripRowNodes spawn_grip_row(EntityCommands& page, GripField field, std::string value);

struct GripButtonNodes {
    EntityCommands reset;
    EntityCommands copy;
};

// The row of the "Reset" button and the "Copy" button with its glyph, left-aligned.
GripButtonNodes spawn_reset_copy_row(EntityCommands& page);

// Replaces a shown text only when it differs, so that readers of changes see real ones.
void set_text_if_neq(Mut<Text>& shown, std::string text);

// The empty status line of `window`'s grip editor (see `CopyStatusLine`).
void spawn_copy_status(EntityCommands& page, WindowKind window);

} // namespace velmora::client
