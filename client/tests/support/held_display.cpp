/*
 * Tries to open the X display named by DISPLAY every 100 ms until the wait runs out, and hands
 * back either the open connection or the reason there is none.
 */
#include "support/held_display.hpp"

#include <X11/Xlib.h>

#include <cstdlib>
#include <thread>

namespace velmora::client::testing {

void HeldDisplay::Close::operator()(_XDisplay* display) const {
    XCloseDisplay(display);
}

HeldDisplay HeldDisplay::connect(std::chrono::milliseconds wait) {
    HeldDisplay held;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        held.why_not_ = "no X display: DISPLAY is unset (scripts/test.sh starts Xvfb)";
        return held;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        held.display_.reset(XOpenDisplay(name));
        if (held.display_) {
            return held;
        }
        // The deadline is checked only after an attempt has failed, so even a wait of zero tries
        // the server once.
        if (std::chrono::steady_clock::now() >= deadline) {
            held.why_not_ = std::string("no X display: the server at DISPLAY=") + name + " does not answer";
            return held;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace velmora::client::testing
