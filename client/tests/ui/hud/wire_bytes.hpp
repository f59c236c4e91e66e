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
    WireBytes(std::initializer_list<std::uint8_t> bytes) : payload_(bytes) {}
    WireBytes& text(std::string_view value) {
        payload_.push_back(static_cast<std::uint8_t>(value.size())); // short texts only
        payload_.insert(payload_.end(), value.begin(), value.end());
        return *this;
    }
    WireBytes& raw(std::initializer_list<std::uint8_t> bytes) {
        for (const std::uint8_t byte : bytes) { // one by one: GCC 12 warns falsely on a range insert
            payload_.push_back(byte);
        }
        return *this;
    }
    [[nodiscard]] std::vector<std::uint8_t> frame() const {
        std::vector<std::uint8_t> bytes{0, 0, 0, static_cast<std::uint8_t>(payload_.size())};
        bytes.insert(bytes.end(), payload_.begin(), payload_.end());
        return bytes;
    }

  private:
    std::vector<std::uint8_t> payload_;
};

} // namespace velmora::client::testing
