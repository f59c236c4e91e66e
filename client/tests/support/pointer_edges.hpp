#pragma once
// Button changes as the UI toolkit hands them to the systems that act on clicks, for harnesses that
// run without the toolkit: a test sets the frame's change, and the harness forgets it after the
// frame, as the toolkit does at the start of the next one.
#include <velmora/ui/pointer_input.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace velmora::client::testing {

// Makes a change of `button` made at `at`, over the UI nodes `under` (front-most first), the one
// that `pointer` applies in this frame, and holds or lets go of the button accordingly.
inline void apply_edge(ui::PointerInput& pointer, MouseButton button, bool pressed,
                       std::optional<std::pair<float, float>> at, std::vector<Entity> under = {}) {
    pointer.edge = ui::PointerEdge{button, pressed, 1, at, std::move(under), false};
    (button == MouseButton::Left ? pointer.left_held : pointer.right_held) = pressed;
}

// A change that a harness hands in for its next frame and forgets after that frame; a change the
// UI toolkit applied itself (when a test adds the toolkit) stays for the test to read.
class HandedInEdge {
  public:
    void hand_in(ui::PointerInput& pointer, MouseButton button, bool pressed,
                 std::optional<std::pair<float, float>> at, std::vector<Entity> under) {
        apply_edge(pointer, button, pressed, at, std::move(under));
        pending_ = true;
    }
    void after_frame(ui::PointerInput& pointer) {
        if (pending_) {
            pointer.edge.reset();
            pending_ = false;
        }
    }

  private:
    bool pending_ = false;
};

} // namespace velmora::client::testing
