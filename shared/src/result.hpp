#pragma once

#include <cstdio>
#include <cstdlib>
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

namespace result_detail {

// Reading the side a Result does not hold is a programming error: stop at once with a message
// instead of reading memory that holds something else.
[[noreturn]] inline void misuse(const char* what) {
    std::fprintf(stderr, "velmora::Result misuse: %s\n", what);
    std::abort();
}

} // namespace result_detail

// A value or an error, for operations that can fail without throwing.
template <class T, class E>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Err<E> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

    [[nodiscard]] bool has_value() const noexcept { return state_.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    // Only valid when has_value() is true; aborts otherwise.
    [[nodiscard]] T& value() & { return *checked_value(); }
    [[nodiscard]] const T& value() const& { return *checked_value(); }
    [[nodiscard]] T&& value() && { return std::move(*checked_value()); }
    T* operator->() { return checked_value(); }
    const T* operator->() const { return checked_value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    // Only valid when has_value() is false; aborts otherwise.
    [[nodiscard]] E& error() & { return *checked_error(); }
    [[nodiscard]] const E& error() const& { return *checked_error(); }

  private:
    T* checked_value() {
        if (T* v = std::get_if<0>(&state_))
            return v;
        result_detail::misuse("value() of a Result that holds an error");
    }
    const T* checked_value() const {
        if (const T* v = std::get_if<0>(&state_))
            return v;
        result_detail::misuse("value() of a Result that holds an error");
    }
    E* checked_error() {
        if (E* e = std::get_if<1>(&state_))
            return e;
        result_detail::misuse("error() of a Result that holds a value");
    }
    const E* checked_error() const {
        if (const E* e = std::get_if<1>(&state_))
            return e;
        result_detail::misuse("error() of a Result that holds a value");
    }

    std::variant<T, E> state_;
};

} // namespace velmora
