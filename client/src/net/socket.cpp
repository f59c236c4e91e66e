/*
 * Resets the descriptor to -1 after closing, so repeated calls do nothing.
 */
#include "net/socket.hpp"

#include <unistd.h>

namespace velmora::client {

void Socket::close() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace velmora::client
