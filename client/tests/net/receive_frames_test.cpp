/*
 * Checks over a real local socket pair how receive_frames turns a byte stream into messages, and
 * where it stops. A test writes encoded frames into the server end, then calls receive_frames on
 * the client end with a buffer and an inbox that live across calls. The buffer carries the bytes
 * of an unfinished frame to the next call, and the inbox holds messages until the test takes them
 * out. The limits cap the bytes read and the inbox size, so some tests need several calls to see
 * every message.
 */
#include "env/unique_fd.hpp"
#include "net/receive.hpp"

#include "proto/frame.hpp"
#include "proto/server_writer.hpp"
#include "support/net_helpers.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora::client {
namespace {

using SM = proto::ServerMessage;
using testing::frames_of;

// A connected pair of stream sockets; the client end does not block.
struct SocketPair {
    SocketPair() {
        int fds[2];
        // EXPECT rather than ASSERT: a fatal assertion returns from its function, which GoogleTest
        // does not allow in a constructor.
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
        client.reset(fds[0]);
        server.reset(fds[1]);
        ::fcntl(client.get(), F_SETFL, ::fcntl(client.get(), F_GETFL) | O_NONBLOCK);
        // A writer that would have to wait fails the test instead of hanging it.
        ::fcntl(server.get(), F_SETFL, ::fcntl(server.get(), F_GETFL) | O_NONBLOCK);
        // Room for a few MiB so that the writer below never waits.
        const int size = 8 << 20;
        ::setsockopt(server.get(), SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
        ::setsockopt(client.get(), SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
    }
    // Sends every byte, going on after a short write from where it stopped. Nothing reads in the
    // meantime, so all of it has to fit in the socket buffers.
    void write(const std::vector<std::uint8_t>& bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            const ssize_t n = ::write(server.get(), bytes.data() + at, bytes.size() - at);
            ASSERT_GT(n, 0) << "the socket buffer is too small for this test";
            at += static_cast<std::size_t>(n);
        }
    }
    UniqueFd client;
    UniqueFd server;
};

// Limits that bound only the bytes read.
constexpr ReceiveLimits read_at_most(std::size_t bytes) {
    // With the inbox limit at the largest size_t, a full inbox cannot be what ends a call.
    return {.read_bytes = bytes, .inbox_messages = std::numeric_limits<std::size_t>::max()};
}

// Joins the frames into one stream. Each message's time is its index, so a test can tell which
// frame it got.
std::vector<std::uint8_t> chat_frames(int count, std::size_t text_size) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
        const auto frame = proto::encode_server_frame(SM::Chat{"s", std::string(text_size, 'a'), i, false});
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

TEST(ReceiveFrames, ABurstLargerThanTheReceiveCapIsDecodedWhole) {
    SocketPair pair;
    pair.write(chat_frames(200, 8000)); // about 1.6 MB of small frames in one go
    std::vector<std::uint8_t> buffer;
    std::vector<SM> inbox;
    ReceiveOutcome outcome;
    for (int i = 0; i < 100 && inbox.size() < 200; ++i) {
        // The 64 MiB budget is far above what was sent, so it does not end a call. One call need
        // not drain the socket; the bound of 100 rounds keeps a stall from hanging the test.
        outcome = receive_frames(pair.client.get(), buffer, inbox, read_at_most(64 << 20));
        ASSERT_EQ(outcome.state, ReceiveState::Open) << outcome.error;
        ASSERT_LE(buffer.size(), proto::kMaxReceiveBuffer);
    }
    ASSERT_EQ(inbox.size(), 200u);
    EXPECT_EQ(std::get<SM::Chat>(inbox[199].value).time, 199);
    EXPECT_TRUE(buffer.empty());
}

TEST(ReceiveFrames, OnePollReadsAtMostItsBudget) {
    SocketPair pair;
    const auto bytes = chat_frames(10, 1000);
    pair.write(bytes);
    std::vector<std::uint8_t> buffer;
    std::vector<SM> inbox;
    const ReceiveOutcome outcome = receive_frames(pair.client.get(), buffer, inbox, read_at_most(3000));
    EXPECT_EQ(outcome.state, ReceiveState::Open);
    // The ten frames have equal length, so a tenth of the total is one frame. Each is a little
    // over 1000 bytes: a budget of 3000 gives two messages and leaves most of a third frame in the
    // buffer.
    EXPECT_EQ(inbox.size() * (bytes.size() / 10) + buffer.size(), 3000u) << "exactly the budget was read";
    EXPECT_EQ(receive_frames(pair.client.get(), buffer, inbox, read_at_most(1 << 20)).state,
              ReceiveState::Open);
    // The third frame is completed from its buffered part and newly read bytes; losing that part
    // would misplace the start of the frames after it.
    EXPECT_EQ(inbox.size(), 10u);
}

TEST(ReceiveFrames, FramesBeforeTheCloseAreKept) {
    SocketPair pair;
    auto bytes = chat_frames(3, 10);
    bytes.insert(bytes.end(), {0, 0, 0, 9, 1}); // a frame cut short by the close
    pair.write(bytes);
    // Bytes already queued outlive the close: the client reads them first and only then meets the
    // end of the stream.
    pair.server.reset();
    std::vector<std::uint8_t> buffer;
    std::vector<SM> inbox;
    EXPECT_EQ(receive_frames(pair.client.get(), buffer, inbox, read_at_most(1 << 20)).state,
              ReceiveState::Closed);
    EXPECT_EQ(inbox.size(), 3u);
    // The length says 9 but a single byte follows it, so no message can be made and the bytes stay
    // where they were.
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{0, 0, 0, 9, 1}));
}

// Bytes the kernel still holds for the client end.
std::size_t unread_bytes(int fd) {
    // FIONREAD counts the waiting bytes without taking them, so asking does not disturb the
    // stream.
    int pending = 0;
    EXPECT_EQ(::ioctl(fd, FIONREAD, &pending), 0);
    return static_cast<std::size_t>(pending);
}

std::vector<SM> numbered_chats(int count) {
    std::vector<SM> messages;
    for (int i = 0; i < count; ++i) {
        // Unequal sizes, so that frames end at different places in the read chunks.
        messages.push_back(SM::Chat{"s", std::string(static_cast<std::size_t>(100 + 37 * i), 'a'), i, false});
    }
    return messages;
}

struct InboxLimitStep {
    ReceiveState state;
    std::size_t inbox; // messages in the inbox after the call
};

TEST(ReceiveFrames, AFullInboxStopsReadingAndTheRestFollowsInOrderBeforeTheClose) {
    SocketPair pair;
    const std::vector<SM> sent = numbered_chats(10);
    pair.write(frames_of(sent));
    pair.server.reset(); // the close waits behind every frame
    std::vector<std::uint8_t> buffer;
    std::vector<SM> inbox;
    std::vector<SM> dispatched;
    // Ten messages with room for 4 a call come out as 4, 4 and 2. The first two calls report Open
    // although the server has already closed; only the third has room left to read on to the end
    // of the stream.
    const std::vector<InboxLimitStep> steps = {
        {ReceiveState::Open, 4}, {ReceiveState::Open, 4}, {ReceiveState::Closed, 2}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const ReceiveOutcome outcome =
            receive_frames(pair.client.get(), buffer, inbox, {.read_bytes = 1 << 20, .inbox_messages = 4});
        EXPECT_EQ(outcome.state, steps[i].state) << outcome.error;
        ASSERT_EQ(inbox.size(), steps[i].inbox);
        // As the dispatcher does every frame.
        std::move(inbox.begin(), inbox.end(), std::back_inserter(dispatched));
        // Moved-from elements still count in size(), so without this the next call would find the
        // inbox full.
        inbox.clear();
    }
    EXPECT_EQ(dispatched, sent);
    EXPECT_TRUE(buffer.empty());
}

TEST(ReceiveFrames, AFullInboxLeavesTheSocketAloneAndBufferedFramesGoFirst) {
    SocketPair pair;
    const std::vector<SM> sent = numbered_chats(6);
    const std::vector<std::uint8_t> bytes = frames_of(sent);
    pair.write(bytes);
    std::vector<std::uint8_t> buffer;
    std::vector<SM> inbox(3, SM{SM::PasswordChanged{}}); // left from frames not yet dispatched
    const ReceiveLimits limits{.read_bytes = 1 << 20, .inbox_messages = 3};

    EXPECT_EQ(receive_frames(pair.client.get(), buffer, inbox, limits).state, ReceiveState::Open);
    EXPECT_EQ(inbox.size(), 3u);
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(unread_bytes(pair.client.get()), bytes.size()) << "nothing was read";

    inbox.clear();
    // Two frames and a half are already in the buffer: they come out before anything newer.
    const std::size_t two_and_a_half =
        proto::encode_server_frame(sent[0]).size() + proto::encode_server_frame(sent[1]).size() + 50;
    std::vector<std::uint8_t> rest(two_and_a_half);
    // Takes these bytes out of the socket, which now starts inside the third frame; the buffer has
    // to supply the part before that.
    ASSERT_EQ(::read(pair.client.get(), rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
    buffer = rest;
    EXPECT_EQ(receive_frames(pair.client.get(), buffer, inbox, limits).state, ReceiveState::Open);
    // Messages 0 and 1 come from the buffer, and message 2 from its 50 buffered bytes joined with
    // the rest from the socket. That fills the inbox, so messages 3 to 5 wait for the next call.
    EXPECT_EQ(inbox, std::vector<SM>(sent.begin(), sent.begin() + 3));
    inbox.clear();
    EXPECT_EQ(receive_frames(pair.client.get(), buffer, inbox, limits).state, ReceiveState::Open);
    EXPECT_EQ(inbox, std::vector<SM>(sent.begin() + 3, sent.end()));
    EXPECT_TRUE(buffer.empty());
}

} // namespace
} // namespace velmora::client
