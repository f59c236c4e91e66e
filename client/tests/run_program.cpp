/*
 * Starts a program in a child process and polls for its end until a deadline. The environment
 * strings and the pointer array are complete before the fork, so the child only has to change
 * folder and call execve. Either step failing ends the child with code 127.
 */
#include "run_program.hpp"

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velmora::client::testing {

ProgramResult run_program(const std::filesystem::path& program, const std::filesystem::path& cwd,
                          const std::map<std::string, std::string>& env, std::chrono::seconds limit) {
    std::vector<std::string> entries;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        // An inherited variable that env also names is dropped, so the child gets one value for
        // it.
        if (!env.contains(entry.substr(0, entry.find('=')))) {
            entries.push_back(entry);
        }
    }
    for (const auto& [key, value] : env) {
        entries.push_back(key + "=" + value);
    }
    std::vector<char*> envp;
    for (auto& entry : entries) {
        envp.push_back(entry.data());
    }
    // execve needs the closing null.
    envp.push_back(nullptr);
    std::string path = program.string();
    char* argv[] = {path.data(), nullptr};

    ProgramResult result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0) {
            ::_exit(127);
        }
        ::execve(path.c_str(), argv, envp.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The status is not decoded here, so exited and signaled both stay false.
            result.timed_out = true;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    result.set_from_wait_status(status);
    return result;
}

} // namespace velmora::client::testing
