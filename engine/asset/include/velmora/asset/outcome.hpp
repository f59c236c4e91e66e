#pragma once

#include <string>
#include <utility>
#include <variant>

namespace velmora::asset {

// A loaded value or the reason it could not be loaded; loaders never throw.
template <class T>
class [[nodiscard]] Outcome {
  public:
    Outcome(T value) : data_(std::in_place_index<0>, std::move(value)) {}
    [[nodiscard]] static Outcome failure(std::string reason) {
        return Outcome(std::in_place_index<1>, std::move(reason));
    }

    [[nodiscard]] bool ok() const noexcept { return data_.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }
    // Only valid when ok().
    [[nodiscard]] T& value() & { return *std::get_if<0>(&data_); }
    [[nodiscard]] const T& value() const& { return *std::get_if<0>(&data_); }
    [[nodiscard]] T&& value() && { return std::move(*std::get_if<0>(&data_)); }
    // Only valid when !ok().
    [[nodiscard]] const std::string& error() const { return *std::get_if<1>(&data_); }

  private:
    template <std::size_t I, class V>
    Outcome(std::in_place_index_t<I> tag, V&& v) : data_(tag, std::forward<V>(v)) {}
    std::variant<T, std::string> data_;
};

} // namespace velmora::asset
