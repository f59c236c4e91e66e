#pragma once

#include <optional>
#include <type_traits>

namespace velmora {

// The current value of a state machine (a resource). Changed only by the app, between the
// frame's `Update` and `Last` schedules.
template <class S>
class State {
    static_assert(std::is_enum_v<S>, "states are enums");

  public:
    explicit State(S value) : value_(value) {}
    [[nodiscard]] S get() const { return value_; }
    friend bool operator==(const State& a, S b) { return a.value_ == b; }

  private:
    template <class>
    friend class StateDriver;
    S value_;
};

// The requested next value (a resource). Several requests in one frame: the last one wins.
template <class S>
class NextState {
    static_assert(std::is_enum_v<S>, "states are enums");

  public:
    void set(S value) { pending_ = value; }
    [[nodiscard]] const std::optional<S>& pending() const { return pending_; }
    std::optional<S> take() {
        auto v = pending_;
        pending_.reset();
        return v;
    }

  private:
    std::optional<S> pending_;
};

// Marks an entity to be despawned (with its children) when its state `S` leaves `value`.
template <class S>
struct StateScoped {
    S value;
};

} // namespace velmora
