#pragma once

#include <cstddef>

namespace velmora::client {

// A stack of its own on which the calling thread runs signal handlers, so that the fatal-signal
// handler still runs when the thread's own stack has overflowed. Each thread needs its own; it
// is in force from construction until destruction, on the thread that made it.
class SignalStack {
  public:
    static constexpr std::size_t kSize = 256 * 1024;

    SignalStack();
    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;
    ~SignalStack();

    // False when the stack could not be made or installed (signals then use the thread's stack).
    [[nodiscard]] bool installed() const { return memory_ != nullptr; }

  private:
    void* memory_ = nullptr;
};

} // namespace velmora::client
