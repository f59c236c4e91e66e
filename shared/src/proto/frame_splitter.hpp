#pragma once

#include "proto/frame.hpp"
#include "proto/wire_codec.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora::proto::frame_detail {

[[nodiscard]] inline std::uint32_t load_be32(const std::uint8_t* p) noexcept {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

inline void store_be32(std::uint8_t* p, std::uint32_t value) noexcept {
    p[0] = static_cast<std::uint8_t>(value >> 24);
    p[1] = static_cast<std::uint8_t>(value >> 16);
    p[2] = static_cast<std::uint8_t>(value >> 8);
    p[3] = static_cast<std::uint8_t>(value);
}

// Frames a payload written by `write` into a vector of exactly header + payload bytes.
template <class Message>
[[nodiscard]] std::vector<std::uint8_t> encode(const Message& message) {
    std::vector<std::uint8_t> frame(kFrameHeaderSize, 0);
    Writer writer(frame);
    write_message(writer, message);
    const std::size_t payload = frame.size() - kFrameHeaderSize;
    if (payload > 0xFFFF'FFFFu) {
        // A length that does not fit the header would desynchronise the stream: a broken invariant.
        std::fprintf(stderr, "serialize message: payload of %zu bytes exceeds the frame length field\n",
                     payload);
        std::abort();
    }
    store_be32(frame.data(), static_cast<std::uint32_t>(payload));
    return frame;
}

// Decodes the complete frames at the front of `buffer`, at most `max_messages` of them. Decoded frames
// are removed once at the end (also when a later frame fails), so a burst of small frames costs one
// move of the rest.
// `decode(payload, message)` decodes one frame's payload into `message`, or returns the error.
template <class Message, class Decode>
[[nodiscard]] Result<std::vector<Message>, std::string> split(std::vector<std::uint8_t>& buffer,
                                                              std::size_t max_messages, Decode&& decode) {
    std::vector<Message> messages;
    std::size_t consumed = 0;
    std::string error;
    while (messages.size() < max_messages && buffer.size() - consumed >= kFrameHeaderSize) {
        const std::uint32_t length = load_be32(buffer.data() + consumed);
        if (length > kMaxPayloadSize) {
            error = "frame length over cap";
            break;
        }
        if (buffer.size() - consumed - kFrameHeaderSize < length) {
            break;
        }
        Message message;
        if (const std::optional<DecodeError> failed =
                decode(std::span<const std::uint8_t>(buffer.data() + consumed + kFrameHeaderSize, length),
                       message)) {
            error = "undecodable frame (" + std::to_string(length) + " B): " + failed->text();
            break;
        }
        messages.push_back(std::move(message));
        consumed += kFrameHeaderSize + length;
    }
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(consumed));
    if (!error.empty()) {
        return Err{std::move(error)};
    }
    return messages;
}

// Decodes each frame into a fresh message.
template <class Message>
[[nodiscard]] Result<std::vector<Message>, std::string>
split(std::vector<std::uint8_t>& buffer, std::size_t max_messages = std::numeric_limits<std::size_t>::max()) {
    return split<Message>(
        buffer, max_messages,
        [](std::span<const std::uint8_t> payload, Message& message) -> std::optional<DecodeError> {
            Reader reader(payload.data(), payload.size());
            if (!read_message(reader, message)) {
                return reader.error();
            }
            return std::nullopt;
        });
}

} // namespace velmora::proto::frame_detail
