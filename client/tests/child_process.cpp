/*
 * Forks, sends the child's standard error through a pipe and collects it with the wait status, so
 * a test can watch a crash without dying itself.
 */
#include "child_process.hpp"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::client::testing {

ChildResult run_in_child(const std::function<void()>& body) {
    ChildResult result;
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) {
        return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe_fds[0]);
        ::dup2(pipe_fds[1], STDERR_FILENO);
        body();
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    char buffer[4096];
    // Read to the end before waiting: a child that fills the pipe would block in its write, and a
    // parent already waiting would never empty it.
    while (true) {
        const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        result.err.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.set_from_wait_status(status);
    return result;
}

} // namespace velmora::client::testing
