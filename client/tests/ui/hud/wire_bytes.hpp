#pragma once
// Literal wire bytes of client messages, written from the protocol's layout: a frame is the payload
// length as 4 big-endian bytes, then the payload: the message's index and its fields in order.
// Unsigned numbers are varints (one byte below 251; 251 and two little-endian bytes up to 65535),
// signed ones are zigzag-mapped first, and a text is its length followed by its bytes.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace velmora::client::testing {

class WireBytes {
  public:
    // Room for every test's frame up front, so that appending never reallocates.
    static constexpr std::size_t CAPACITY = 64;

    WireBytes(std::initializer_list<std::uint8_t> bytes) {
        bytes_.reserve(CAPACITY);
        bytes_.assign(4, 0); // the length, filled in by `frame`
        raw(bytes);
    }
    WireBytes& text(std::string_view value) {
        bytes_.push_back(static_cast<std::uint8_t>(value.size())); // short texts only
        for (const char c : value) {
            bytes_.push_back(static_cast<std::uint8_t>(c));
        }
        return *this;
    }
    WireBytes& raw(std::initializer_list<std::uint8_t> bytes) {
        for (const std::uint8_t byte : bytes) {
            bytes_.push_back(byte);
        }
        return *this;
    }
    [[nodiscard]] std::vector<std::uint8_t> frame() const {
        std::vector<std::uint8_t> framed = bytes_;
        framed[3] = static_cast<std::uint8_t>(framed.size() - 4);
        return framed;
    }

  private:
    std::vector<std::uint8_t> bytes_;
};

} // namespace velmora::client::testing
