/*
 * Feeds byte streams to split_frames and checks both the messages it returns and the bytes it
 * leaves in the buffer. A frame is a four-byte length, highest byte first, and then a payload that
 * starts with the index of the message kind. The caller owns the buffer and split_frames takes
 * finished frames off its front, so an incomplete frame waits there for the next call. On an error
 * the result holds only the error text, and the refused frame stays at the front of the buffer.
 */
#include "bytes.hpp"

#include "proto/frame.hpp"
#include "proto/server_writer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velmora::proto {
namespace {

using test::hex;
using test::to_hex;
using SM = ServerMessage;

std::vector<std::uint8_t> concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

TEST(SplitFrames, FewerThanFourBytesWait) {
    // A header that has not fully arrived is no error: the result is an empty list and the buffer
    // keeps its bytes for the next call.
    for (const char* bytes : {"", "00", "00 00", "00 00 00"}) {
        std::vector<std::uint8_t> buffer = hex(bytes);
        const auto result = split_frames(buffer);
        ASSERT_TRUE(result.has_value()) << bytes;
        EXPECT_TRUE(result->empty());
        EXPECT_EQ(to_hex(buffer), to_hex(hex(bytes)));
    }
}

TEST(SplitFrames, LengthCapIsCheckedAsSoonAsTheHeaderArrives) {
    // The length 00 10 00 00 is 1,048,576, exactly the cap, and is still allowed. With no payload
    // yet, the frame simply waits.
    std::vector<std::uint8_t> largest = hex("00 10 00 00");
    const auto waiting = split_frames(largest);
    ASSERT_TRUE(waiting.has_value());
    EXPECT_TRUE(waiting->empty());
    EXPECT_EQ(largest.size(), 4u);

    // One byte over the cap. It is refused though only one payload byte is there, so a caller
    // never collects a payload that could not be accepted.
    std::vector<std::uint8_t> over = hex("00 10 00 01 07");
    const auto refused = split_frames(over);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "frame length over cap");
    EXPECT_EQ(to_hex(over), "00 10 00 01 07");
}

TEST(SplitFrames, LargestPayloadDecodes) {
    // ConnectFail: index (1 byte), text length FC + 4 bytes, then the text fills the frame exactly.
    const std::string reason(kMaxPayloadSize - 6, 'r');
    // The index and the text length take 1 + 5 bytes, which is why the text is 6 shorter than the
    // cap.
    std::vector<std::uint8_t> buffer = encode_server_frame(SM::ConnectFail{reason});
    ASSERT_EQ(buffer.size(), kMaxPayloadSize + 4);
    EXPECT_EQ(to_hex({buffer.begin(), buffer.begin() + 6}), "00 10 00 00 01 FC");
    const auto result = split_frames(buffer);
    ASSERT_TRUE(result.has_value()) << result.error();
    ASSERT_EQ(result->size(), 1u);
    EXPECT_EQ((*result)[0], ServerMessage(SM::ConnectFail{reason}));
    EXPECT_TRUE(buffer.empty());
}

TEST(SplitFrames, EmptyFrameIsUndecodable) {
    // A length of 0 passes the cap, but even the smallest message needs its index byte, hence the
    // one additional byte in the error.
    std::vector<std::uint8_t> buffer = hex("00 00 00 00");
    const auto result = split_frames(buffer);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "undecodable frame (0 B): UnexpectedEnd { additional: 1 }");
    EXPECT_EQ(buffer.size(), 4u);
}

TEST(SplitFrames, CompleteFramesComeOutInOrderAndAPartialOneStays) {
    // The third frame announces 5 payload bytes and only 3 have come: index 01, text length 3 and
    // the letter a. It must stay whole, header included.
    std::vector<std::uint8_t> buffer = hex("00 00 00 01 07  00 00 00 02 06 01  00 00 00 05 01 03 61");
    const auto result = split_frames(buffer);
    ASSERT_TRUE(result.has_value()) << result.error();
    ASSERT_EQ(result->size(), 2u);
    EXPECT_EQ((*result)[0], ServerMessage(SM::PasswordChanged{}));
    EXPECT_EQ((*result)[1], ServerMessage(SM::AdminStatus{true}));
    EXPECT_EQ(to_hex(buffer), "00 00 00 05 01 03 61");

    // The rest of the third frame arrives.
    buffer.insert(buffer.end(), {0x62, 0x63});
    const auto rest = split_frames(buffer);
    ASSERT_TRUE(rest.has_value()) << rest.error();
    ASSERT_EQ(rest->size(), 1u);
    EXPECT_EQ((*rest)[0], ServerMessage(SM::ConnectFail{"abc"}));
    EXPECT_TRUE(buffer.empty());
}

TEST(SplitFrames, ExtraBytesInsideAFrameAreSkipped) {
    // Message 07 has no fields, so AA BB CC are left over. The next frame is found by the length
    // in the header and not by where decoding stopped.
    std::vector<std::uint8_t> buffer = hex("00 00 00 04 07 AA BB CC  00 00 00 01 0C");
    const auto result = split_frames(buffer);
    ASSERT_TRUE(result.has_value()) << result.error();
    ASSERT_EQ(result->size(), 2u);
    EXPECT_EQ((*result)[0], ServerMessage(SM::PasswordChanged{}));
    EXPECT_EQ((*result)[1], ServerMessage(SM::CharacterCreated{}));
}

struct BadAfterGoodCase {
    // The whole frame with its own header, also used as the expected rest of the buffer.
    const char* bad_frame;
    const char* error;
};

TEST(SplitFrames, GoodFrameFollowedByABadOneYieldsOnlyTheError) {
    // The cases fail at different stages: a boolean byte of 2, an index of 0x22 = 34 where the
    // last valid one is 33, and a length refused before any payload is looked at.
    const std::vector<BadAfterGoodCase> cases = {
        {"00 00 00 02 06 02", "undecodable frame (2 B): InvalidBooleanValue(2)"},
        {"00 00 00 01 22", "undecodable frame (1 B): OtherString(\"invalid value: integer `34`, expected "
                           "variant index 0 <= i < 34\")"},
        {"FF FF FF FF", "frame length over cap"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> buffer = concat({hex("00 00 00 01 07"), hex(c.bad_frame)});
        const auto result = split_frames(buffer);
        ASSERT_FALSE(result.has_value()) << c.bad_frame;
        EXPECT_EQ(result.error(), c.error);
        // The good frame is consumed and lost; the bad one stays at the front.
        EXPECT_EQ(to_hex(buffer), to_hex(hex(c.bad_frame)));
    }
}

TEST(SplitFrames, UndecodableFrameReportsItsLength) {
    std::vector<std::uint8_t> buffer = hex("00 00 01 00 01 FC 00 00 00 01");
    // Pads the payload to its announced 256 bytes, so the frame is complete and the fault lies
    // only in the text length inside it.
    buffer.resize(4 + 256, 0x61);
    const auto result = split_frames(buffer);
    ASSERT_FALSE(result.has_value());
    // The text length is stored lowest byte first, so 00 00 00 01 means 16,777,216. Of the 256
    // bytes 6 are used by index and length, which leaves 250, and 16,777,216 - 250 = 16,776,966
    // are missing.
    EXPECT_EQ(result.error(), "undecodable frame (256 B): UnexpectedEnd { additional: 16776966 }");
}

struct CappedSplitCase {
    std::size_t max_messages;
    std::size_t decoded;
    const char* left; // the buffer afterwards
};

TEST(SplitFrames, AtMostTheGivenNumberOfFramesIsDecodedAndTheRestWaitsInOrder) {
    // PasswordChanged, AdminStatus(true), CharacterCreated, then a bad frame that is never reached
    // while the cap stops in front of it.
    const char* bytes = "00 00 00 01 07  00 00 00 02 06 01  00 00 00 01 0C  00 00 00 01 22";
    const std::vector<ServerMessage> all = {SM::PasswordChanged{}, SM::AdminStatus{true},
                                            SM::CharacterCreated{}};
    // A cap of 0 leaves the buffer as it was. A cap of 3 ends just before the bad frame, so the
    // call succeeds and the error is put off to a later call.
    const std::vector<CappedSplitCase> cases = {
        {0, 0, "00 00 00 01 07 00 00 00 02 06 01 00 00 00 01 0C 00 00 00 01 22"},
        {1, 1, "00 00 00 02 06 01 00 00 00 01 0C 00 00 00 01 22"},
        {3, 3, "00 00 00 01 22"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max_messages);
        std::vector<std::uint8_t> buffer = hex(bytes);
        const auto result = split_frames(buffer, c.max_messages);
        ASSERT_TRUE(result.has_value()) << result.error();
        EXPECT_EQ(*result, std::vector<ServerMessage>(all.begin(), all.begin() + c.decoded));
        EXPECT_EQ(to_hex(buffer), c.left);
    }
    // One more than the good frames reaches the bad one.
    std::vector<std::uint8_t> buffer = hex(bytes);
    // The three good frames are taken off the buffer before the fourth fails, so their messages
    // are lost with the error.
    const auto result = split_frames(buffer, 4);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(to_hex(buffer), "00 00 00 01 22");
}

} // namespace
} // namespace velmora::proto
