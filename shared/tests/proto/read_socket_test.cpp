/*
 * Runs read_socket against real local stream sockets and checks three things after a call: the
 * state it returns, the bytes it leaves in the caller's buffer and the error it reports. The
 * socket tests build their own connected pair, write through one end and hand the other to
 * read_socket, which appends to a buffer that may already hold data. Closing the writing end is
 * how a test makes the peer go away.
 */
#include "proto/frame.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velmora::proto {
namespace {

// A connected pair of stream sockets; the reading end is non-blocking as the network client sets it.
class SocketPair {
  public:
    // If socketpair fails, both descriptors stay at -1 and ok() returns false, so a test must
    // check ok() before it uses either end.
    SocketPair() {
        int fds[2] = {-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) {
            reader_ = fds[0];
            writer_ = fds[1];
            ::fcntl(reader_, F_SETFL, ::fcntl(reader_, F_GETFL) | O_NONBLOCK);
        }
    }
    // close_writer resets writer_ to -1, so a test that closed the writing end early does not have
    // it closed a second time here.
    ~SocketPair() {
        close_writer();
        if (reader_ >= 0) {
            ::close(reader_);
        }
    }
    SocketPair(const SocketPair&) = delete;
    SocketPair& operator=(const SocketPair&) = delete;

    [[nodiscard]] bool ok() const { return reader_ >= 0 && writer_ >= 0; }
    [[nodiscard]] int reader() const { return reader_; }

    // Blocking write of all bytes.
    bool write_all(const std::vector<std::uint8_t>& bytes) const {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(writer_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
    void close_writer() {
        if (writer_ >= 0) {
            ::close(writer_);
            writer_ = -1;
        }
    }

  private:
    int reader_ = -1;
    int writer_ = -1;
};

// Waits up to five seconds. A timeout or a poll error gives false, so a stalled transfer ends the
// caller's loop instead of hanging it.
bool wait_readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 5000) == 1;
}

TEST(ReadSocket, WouldBlockAtOnceLeavesTheBufferAlone) {
    SocketPair pair;
    ASSERT_TRUE(pair.ok());
    std::vector<std::uint8_t> buffer = {1, 2};
    const auto result = read_socket(pair.reader(), buffer);
    ASSERT_TRUE(result.has_value()) << result.error().text;
    EXPECT_EQ(*result, SocketState::Open);
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{1, 2}));
}

TEST(ReadSocket, DataThenPeerCloseKeepsTheDataAndReportsClosed) {
    SocketPair pair;
    ASSERT_TRUE(pair.ok());
    const std::vector<std::uint8_t> data(20'000, 0x5A); // more than two read chunks
    // This write runs on the same thread before anything is read, so the socket's own buffer has
    // to hold all 20,000 bytes.
    ASSERT_TRUE(pair.write_all(data));
    pair.close_writer();
    std::vector<std::uint8_t> buffer;
    const auto result = read_socket(pair.reader(), buffer);
    ASSERT_TRUE(result.has_value()) << result.error().text;
    EXPECT_EQ(*result, SocketState::Closed);
    EXPECT_EQ(buffer, data);
}

TEST(ReadSocket, BufferMayHoldOneLargestFrameAndNotOneByteMore) {
    SocketPair pair;
    ASSERT_TRUE(pair.ok());
    const std::vector<std::uint8_t> full(kMaxReceiveBuffer, 0x01);
    // The writing end blocks once the socket's buffer is full, so the bytes must be written on a
    // second thread while this one drains them.
    std::thread writer([&] { EXPECT_TRUE(pair.write_all(full)); });
    std::vector<std::uint8_t> buffer;
    while (buffer.size() < kMaxReceiveBuffer && wait_readable(pair.reader())) {
        const auto result = read_socket(pair.reader(), buffer);
        ASSERT_TRUE(result.has_value()) << result.error().text;
        ASSERT_EQ(*result, SocketState::Open);
    }
    writer.join();
    ASSERT_EQ(buffer.size(), kMaxReceiveBuffer);

    ASSERT_TRUE(pair.write_all({0x02}));
    ASSERT_TRUE(wait_readable(pair.reader()));
    const auto over = read_socket(pair.reader(), buffer);
    ASSERT_FALSE(over.has_value());
    EXPECT_EQ(over.error().text, "read buffer over cap");
    // No system call failed here, so the cap error carries 0 and only its text tells the cause.
    EXPECT_EQ(over.error().os_error, 0);
    EXPECT_EQ(buffer.size(), kMaxReceiveBuffer + 1); // the appended byte stays
}

TEST(ReadSocket, ReadFailureCarriesTheSystemError) {
    std::vector<std::uint8_t> buffer;
    const auto result = read_socket(-1, buffer);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().os_error, EBADF);
    EXPECT_FALSE(result.error().text.empty());
}

} // namespace
} // namespace velmora::proto
