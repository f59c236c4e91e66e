#pragma once

#include <sys/wait.h>

namespace velmora::client::testing {

// How a child process ended, decoded from the status that waitpid reported.
struct ProcessEnd {
    bool exited = false;
    int exit_code = -1;
    bool signaled = false;
    int signal = 0;

    void set_from_wait_status(int status) {
        exited = WIFEXITED(status);
        exit_code = exited ? WEXITSTATUS(status) : -1;
        signaled = WIFSIGNALED(status);
        signal = signaled ? WTERMSIG(status) : 0;
    }
};

} // namespace velmora::client::testing
