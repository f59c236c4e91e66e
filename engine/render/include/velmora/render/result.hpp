#pragma once
// A value or an error message; the renderer's failures never cross module boundaries as exceptions.
#include <string>
#include <utility>
#include <variant>

namespace velmora::render {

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
    T& value() & { return std::get<T>(data_); }
    const T& value() const& { return std::get<T>(data_); }
    T&& value() && { return std::get<T>(std::move(data_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    [[nodiscard]] const std::string& error() const { return std::get<Error>(data_).message; }

  private:
    std::variant<T, Error> data_;
};

struct Ok {};
using Status = Result<Ok>;

} // namespace velmora::render
