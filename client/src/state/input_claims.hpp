#pragma once
// Who has claimed this frame's input, so that later consumers leave it alone. The HUD sets both
// flags; the world reads them.

namespace velmora::client {

// True in a frame in which a node marked `BlocksClicks` is hovered or pressed.
struct UiHovered {
    bool hovered = false;
    bool operator==(const UiHovered&) const = default;
};

// True while a text field of the HUD holds the keyboard: walking keys are then typed, not walked.
struct KeyboardCaptured {
    bool captured = false;
};

} // namespace velmora::client
