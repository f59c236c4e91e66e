#pragma once
// A value or an error message: how engine modules report failures without exceptions.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <variant>

namespace velmora::base {

struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : data_(std::move(value)) {}
    Result(Error error) : data_(std::move(error)) {}

    [[nodiscard]] bool ok() const { return std::holds_alternative<T>(data_); }
    explicit operator bool() const { return ok(); }
    // Only valid when ok(); aborts with a message otherwise.
    [[nodiscard]] T& value() & { return *checked_value(); }
    [[nodiscard]] const T& value() const& { return *checked_value(); }
    [[nodiscard]] T&& value() && { return std::move(*checked_value()); }
    T* operator->() { return checked_value(); }
    const T* operator->() const { return checked_value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    // Only valid when !ok(); aborts with a message otherwise.
    [[nodiscard]] const std::string& error() const {
        if (const Error* e = std::get_if<Error>(&data_))
            return e->message;
        misuse("error() of a Result that holds a value");
    }

  private:
    // Reading the side that is not there is a programming error: stop at once and say so.
    [[noreturn]] static void misuse(const char* what) {
        std::fprintf(stderr, "velmora::base::Result misuse: %s\n", what);
        std::abort();
    }
    T* checked_value() {
        if (T* v = std::get_if<T>(&data_))
            return v;
        misuse("value() of a Result that holds an error");
    }
    const T* checked_value() const {
        if (const T* v = std::get_if<T>(&data_))
            return v;
        misuse("value() of a Result that holds an error");
    }

    std::variant<T, Error> data_;
};

struct Ok {};
using Status = Result<Ok>;

} // namespace velmora::base
