#pragma once

#include <utility>
#include <variant>

namespace velmora {

// The failure side of a Result, wrapped so that T and E may be the same type.
template <class E>
struct Err {
    E error;
};

template <class E>
Err(E) -> Err<E>;

// A value or an error, for operations that can fail without throwing.
template <class T, class E>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Err<E> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

    [[nodiscard]] bool has_value() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    // Only valid when has_value() is true.
    [[nodiscard]] T& value() & { return *std::get_if<0>(&state_); }
    [[nodiscard]] const T& value() const& { return *std::get_if<0>(&state_); }
    [[nodiscard]] T&& value() && { return std::move(*std::get_if<0>(&state_)); }
    T* operator->() { return std::get_if<0>(&state_); }
    const T* operator->() const { return std::get_if<0>(&state_); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // Only valid when has_value() is false.
    [[nodiscard]] E& error() & { return *std::get_if<1>(&state_); }
    [[nodiscard]] const E& error() const& { return *std::get_if<1>(&state_); }

  private:
    std::variant<T, E> state_;
};

} // namespace velmora
