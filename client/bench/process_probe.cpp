/*
 * Forks a child that execs the requested program, then samples its CPU use from /proc and collects
 * its exit with wait4, which returns resource usage along with the status. The pid ties the
 * methods together: while it is positive, this object owns a child that still has to be reaped. A
 * move or a completed wait sets it to -1, so the destructor neither kills nor reaps that process
 * again.
 */
#include "process_probe.hpp"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::client::bench {

std::optional<ChildProcess> ChildProcess::start(const std::vector<std::string>& argv, const std::string& cwd,
                                                const std::vector<std::string>& env, const std::string& log) {
    const pid_t pid = ::fork();
    if (pid < 0) {
        return std::nullopt;
    }
    if (pid == 0) {
        // Opened before the chdir, so a relative log path is resolved against the parent's
        // directory, not `cwd`.
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        if (::chdir(cwd.c_str()) != 0) {
            ::_exit(126);
        }
        for (const std::string& e : env) {
            ::putenv(const_cast<char*>(e.c_str()));
        }
        std::vector<char*> args;
        for (const std::string& a : argv) {
            args.push_back(const_cast<char*>(a.c_str()));
        }
        // execvp needs a null-terminated array and returns only on failure, so a failed exec
        // reaches wait() as exit code 127.
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return ChildProcess(pid);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_), started_(other.started_) {
    other.pid_ = -1;
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::optional<double> ChildProcess::cpu_seconds() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string text;
    if (pid_ <= 0 || !std::getline(in, text)) {
        return std::nullopt;
    }
    // Fields after the command name (which may hold spaces) start at field 3; utime and stime
    // are fields 14 and 15, in clock ticks.
    const auto close = text.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    // Skips ") ": in "7 (a b) S 1" the text left starts at "S", which is field 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index >= 14) {
            ticks += std::stod(field);
        }
    }
    // With 100 ticks per second, 250 ticks give 2.5 seconds.
    return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

ChildProcess::Exit ChildProcess::wait(std::chrono::seconds limit) {
    Exit exit;
    // The limit counts from the start of the child: wait(60s) called 18 seconds in leaves 42.
    const auto deadline = started_ + limit;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = ::wait4(pid_, &status, WNOHANG, &usage);
        if (done == pid_) {
            break;
        }
        if (done < 0) {
            return exit;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::wait4(pid_, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The child is reaped and the system may reuse its pid, so the destructor must not signal it.
    pid_ = -1;
    exit.status = status;
    exit.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    exit.peak_rss_mib = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return exit;
}

} // namespace velmora::client::bench
