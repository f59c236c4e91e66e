#pragma once
// A connection to the X server named by DISPLAY, held for as long as a test needs the display.
//
// Xvfb, as tests usually start it, resets itself whenever its last client disconnects and refuses
// connections while it does. Tests on one display come and go at any time, so a program a test
// starts may find the server resetting and fail to open its window. While a test holds a
// connection the server cannot reset.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

struct _XDisplay;

namespace velmora::client::testing {

class HeldDisplay {
  public:
    // Connects to $DISPLAY, waiting out a reset for up to `wait`. The text says why there is no
    // display when none could be reached (DISPLAY unset, or no server answering in time).
    [[nodiscard]] static HeldDisplay connect(std::chrono::milliseconds wait = std::chrono::seconds(10));

    [[nodiscard]] bool held() const { return display_ != nullptr; }
    [[nodiscard]] const std::string& why_not() const { return why_not_; }

  private:
    struct Close {
        void operator()(_XDisplay* display) const;
    };
    std::unique_ptr<_XDisplay, Close> display_;
    std::string why_not_;
};

} // namespace velmora::client::testing
