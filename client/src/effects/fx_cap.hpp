#pragma once

#include <velmora/ecs/entity.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace velmora::client {

// A live effect and its place in the spawn order.
struct LiveEffect {
    Entity entity;
    std::uint64_t order = 0;
};

// The oldest of `live` to remove so that `incoming` new effects fit with the rest under `cap`.
[[nodiscard]] std::vector<Entity> oldest_to_drop(std::vector<LiveEffect> live, std::size_t incoming,
                                                 std::size_t cap);

// Keeps the newest `cap` values pushed into it: a burst of messages larger than the cap costs no
// more than the cap.
template <class T>
class NewestOf {
  public:
    explicit NewestOf(std::size_t cap) : cap_(cap) {}
    void push(T value) {
        if (cap_ == 0) {
            return;
        }
        if (values_.size() == cap_) {
            values_.pop_front();
        }
        values_.push_back(std::move(value));
    }
    [[nodiscard]] const std::deque<T>& values() const { return values_; }

  private:
    std::size_t cap_;
    std::deque<T> values_;
};

} // namespace velmora::client
