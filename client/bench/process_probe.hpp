#pragma once
// Runs a program as a child process and measures it from outside: wall time to its exit, the CPU
// time it has used at any moment (all its threads, read from /proc), and its peak resident memory.
// Used by the benchmarks that compare the real executable with vkcube on the same display.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace velmora::client::bench {

class ChildProcess {
  public:
    // Starts `argv` in `cwd` with `env` added to this process's environment ("NAME=value" each);
    // output goes to `log`. None when the program cannot be started.
    [[nodiscard]] static std::optional<ChildProcess> start(const std::vector<std::string>& argv,
                                                           const std::string& cwd,
                                                           const std::vector<std::string>& env,
                                                           const std::string& log);
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&&) = delete;
    ChildProcess(const ChildProcess&) = delete;
    ~ChildProcess(); // kills a child that is still running

    // User plus system time of every thread so far, in seconds; none once it has exited.
    [[nodiscard]] std::optional<double> cpu_seconds() const;

    struct Exit {
        int status = -1;
        double wall_seconds = 0; // from start to exit
        double peak_rss_mib = 0; // largest resident set of the process
    };
    // Waits for the exit (killing the child after `limit`).
    Exit wait(std::chrono::seconds limit);

  private:
    explicit ChildProcess(pid_t pid) : pid_(pid), started_(std::chrono::steady_clock::now()) {}
    pid_t pid_ = -1;
    std::chrono::steady_clock::time_point started_;
};

} // namespace velmora::client::bench
