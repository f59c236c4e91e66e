#include "crashlog/crashlog.hpp"

#include "crashlog/backtrace_text.hpp"
#include "crashlog/crashlog_files.hpp"
#include "crashlog/signal_stack.hpp"
#include "env/exe_dir.hpp"
#include "env/unique_fd.hpp"

#include <fmt/format.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace velmora::client::crashlog {
namespace {

// The crash log's handles. They are process-wide because the signal handler and the terminate
// handler can reach nothing else; they are set once by `crash_log_init_in`.
struct Handles {
    std::mutex file_lock; // guards `file` until the log sink takes it
    UniqueFd file;
    std::mutex report_lock; // guards `report`, used by the start-up record and panic reports
    UniqueFd report;
    std::atomic<int> signal_fd{-1}; // `report`'s number for the signal handler, which takes no lock
    std::atomic<bool> handlers_installed{false};
    std::atomic<pid_t> reporting_thread{0}; // the thread writing the fatal-signal report, if any
    std::atomic<int> reported_signal{0};    // the signal that report is about
    std::terminate_handler previous_terminate = nullptr;
    std::optional<SignalStack> main_signal_stack;
};

Handles& handles() {
    static Handles h;
    return h;
}

// Set while this thread writes a report, so that a panic inside the report does not deadlock.
thread_local bool writing_report = false;

// Whether `text` reached the crash log whole.
[[nodiscard]] bool write_report_text(std::string_view text) {
    if (writing_report) {
        return false;
    }
    writing_report = true;
    bool written = false;
    {
        Handles& h = handles();
        std::lock_guard lock(h.report_lock);
        if (h.report.valid()) {
            written = write_all(h.report.get(), text.data(), text.size());
        }
    }
    writing_report = false;
    return written;
}

void write_stderr(std::string_view text) noexcept {
    (void)write_all(STDERR_FILENO, text.data(), text.size());
}

// The raw part of a fatal-signal report; false when a write failed. Async-signal-safe.
[[nodiscard]] bool write_raw_backtrace(int fd, void* const* frames, int count) noexcept {
    constexpr std::string_view header = "===== BACKTRACE =====\n";
    if (!write_all(fd, header.data(), header.size())) {
        return false;
    }
    // backtrace() was primed at start-up, so it does not load libgcc here.
    ::backtrace_symbols_fd(frames, count, fd);
    return true;
}

// The readable part of a fatal-signal report; false when a write failed.
[[nodiscard]] bool write_readable_backtrace(int fd, std::string_view readable) noexcept {
    constexpr std::string_view header = "===== READABLE BACKTRACE =====\n";
    return write_all(fd, header.data(), header.size()) && write_all(fd, readable.data(), readable.size());
}

// How long the readable part of a fatal-signal report may take before the process ends anyway.
// Reading the debug information of a large program takes seconds on a busy machine, so this only
// guards against a real hang (a lock the interrupted code held), not against slowness.
constexpr unsigned kReadableReportSeconds = 40;

[[noreturn]] void exit_for_reported_signal() noexcept {
    ::_exit(128 + handles().reported_signal.load());
}

extern "C" void readable_report_timeout(int) {
    exit_for_reported_signal();
}

// Ends the process through `readable_report_timeout` should the readable part hang (for example
// on a lock that the interrupted code held).
void arm_report_watchdog() noexcept {
    struct sigaction action {};
    action.sa_handler = readable_report_timeout;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    sigset_t alarm_only;
    sigemptyset(&alarm_only);
    sigaddset(&alarm_only, SIGALRM);
    ::pthread_sigmask(SIG_UNBLOCK, &alarm_only, nullptr);
    ::alarm(kReadableReportSeconds);
}

// Runs on the alternate stack. Everything up to and including the raw backtrace is
// async-signal-safe (no locks, no allocation), so that part always reaches the log. The readable
// backtrace that follows is not; it is guarded instead: a fault inside it re-enters this handler
// (SA_NODEFER) and ends the process at once, and a watchdog ends it should it hang.
[[noreturn]] void on_fatal_signal(int signal, const void* context) noexcept {
    Handles& h = handles();
    const auto self = static_cast<pid_t>(::syscall(SYS_gettid));
    pid_t reporter = 0;
    if (!h.reporting_thread.compare_exchange_strong(reporter, self)) {
        if (reporter == self) {
            exit_for_reported_signal(); // a fault while writing the readable part
        }
        for (;;) {
            ::pause(); // another thread's report ends the process
        }
    }
    h.reported_signal.store(signal);

    const std::string_view notice = signal_notice(signal);
    const int fd = h.signal_fd.load(std::memory_order_relaxed);
    const bool notice_in_log = fd >= 0 && write_all(fd, notice.data(), notice.size());
    write_stderr(notice);

    // The backtraces go into the log while it takes them. Without a log, or when a write to it fails (a
    // full disk), the whole report goes to standard error instead, so that it is never lost.
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    const bool raw_in_log = notice_in_log && write_raw_backtrace(fd, frames, count);
    if (!raw_in_log) {
        (void)write_raw_backtrace(STDERR_FILENO, frames, count);
    }
    arm_report_watchdog();
    const std::string readable = interrupted_backtrace(context);
    if (raw_in_log && !write_readable_backtrace(fd, readable)) {
        (void)write_raw_backtrace(STDERR_FILENO, frames, count);
        (void)write_readable_backtrace(STDERR_FILENO, readable);
    } else if (!raw_in_log) {
        (void)write_readable_backtrace(STDERR_FILENO, readable);
    }
    ::_exit(128 + signal);
}

extern "C" void fatal_signal_entry(int signal, siginfo_t*, void* context) {
    on_fatal_signal(signal, context);
}

// Lets abort() end the program plainly once a report is written, without a second notice.
void restore_default_abort() noexcept {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(SIGABRT, &plain, nullptr);
}

std::string describe_current_exception() {
    const std::exception_ptr current = std::current_exception();
    if (!current) {
        return "terminate called without an active exception";
    }
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return fmt::format("uncaught exception: {}", e.what());
    } catch (...) {
        return "uncaught exception of unknown type";
    }
}

void on_terminate() {
    if (!writing_report) {
        (void)write_panic_report(describe_current_exception(), capture_backtrace(1));
    }
    restore_default_abort();
    if (const std::terminate_handler previous = handles().previous_terminate) {
        previous();
    }
    std::abort();
}

void install_handlers() {
    Handles& h = handles();
    if (h.handlers_installed.exchange(true)) {
        return;
    }
    // Prime backtrace(): its first call loads the unwinder, which is not safe in a handler.
    void* frame[1];
    (void)::backtrace(frame, 1);
    // The main thread's; other threads that want overflows reported make their own.
    h.main_signal_stack.emplace();
    h.previous_terminate = std::set_terminate(on_terminate);
    struct sigaction action {};
    action.sa_sigaction = fatal_signal_entry;
    sigemptyset(&action.sa_mask);
    // SA_NODEFER lets a fault inside the report's readable part reach the handler again.
    action.sa_flags = SA_ONSTACK | SA_SIGINFO | SA_NODEFER;
    for (const int signal : {SIGSEGV, SIGBUS, SIGILL, SIGABRT}) {
        ::sigaction(signal, &action, nullptr);
    }
}

// Writes each record as one line into the crash log.
class CrashLogSink final : public spdlog::sinks::base_sink<std::mutex> {
  public:
    explicit CrashLogSink(UniqueFd fd) : fd_(std::move(fd)) {
        set_formatter_(std::make_unique<spdlog::pattern_formatter>("[%Y-%m-%d %H:%M:%S.%f] [%l] %n: %v",
                                                                   spdlog::pattern_time_type::local));
    }

  protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t line;
        formatter_->format(msg, line);
        (void)write_all(fd_.get(), line.data(), line.size());
    }
    void flush_() override {}

  private:
    UniqueFd fd_;
};

std::vector<std::filesystem::path> default_bases() {
    std::vector<std::filesystem::path> bases;
    if (const std::filesystem::path exe = executable_dir(); !exe.empty()) {
        bases.push_back(exe);
    }
    std::error_code ec;
    if (std::filesystem::path cwd = std::filesystem::current_path(ec); !ec) {
        bases.push_back(std::move(cwd));
    }
    bases.emplace_back(".");
    return bases;
}

} // namespace

std::string_view signal_notice(int signal) noexcept {
    switch (signal) {
    case SIGILL:
        return "\n===== FATAL SIGNAL: SIGILL =====\n";
    case SIGABRT:
        return "\n===== FATAL SIGNAL: SIGABRT =====\n";
    case SIGBUS:
        return "\n===== FATAL SIGNAL: SIGBUS =====\n";
    case SIGSEGV:
        return "\n===== FATAL SIGNAL: SIGSEGV =====\n";
    default:
        return "\n===== FATAL SIGNAL =====\n";
    }
}

std::optional<std::filesystem::path> crash_log_init() {
    return crash_log_init_in(default_bases());
}

std::optional<std::filesystem::path> crash_log_init_in(const std::vector<std::filesystem::path>& bases) {
    const std::string stamp = log_stamp(std::time(nullptr));
    std::string failures;
    for (const auto& base : bases) {
        Result<CreatedLog, std::string> created = create_log_file(base, stamp);
        if (!created) {
            failures += fmt::format("\n  {}", created.error());
            continue;
        }
        Handles& h = handles();
        UniqueFd duplicate(::fcntl(created->fd.get(), F_DUPFD_CLOEXEC, 0));
        {
            std::lock_guard lock(h.report_lock);
            h.signal_fd.store(duplicate.get());
            h.report = std::move(duplicate);
        }
        {
            std::lock_guard lock(h.file_lock);
            h.file = std::move(created->fd);
        }
        rotate_logs(created->path.parent_path());
        install_handlers();
        return created->path;
    }
    // Without a log nothing else would tell that crashes go unrecorded.
    write_stderr(
        fmt::format("velmora: running without a log file; no log folder can be written:{}\n", failures));
    return std::nullopt;
}

void write_log_line(std::string_view line) {
    std::string text(line);
    text.push_back('\n');
    (void)write_report_text(text); // the start-up record is best effort, as every log line
}

std::shared_ptr<spdlog::sinks::sink> crash_log_layer() {
    UniqueFd fd;
    {
        Handles& h = handles();
        std::lock_guard lock(h.file_lock);
        fd = std::move(h.file);
    }
    if (!fd.valid()) {
        return nullptr;
    }
    return std::make_shared<CrashLogSink>(std::move(fd));
}

std::string panic_report(std::string_view description, std::string_view backtrace) {
    return fmt::format("\n===== PANIC =====\n{}\n===== BACKTRACE =====\n{}\n", description, backtrace);
}

ReportPlace write_panic_report(std::string_view description, std::string_view backtrace) {
    const std::string report = panic_report(description, backtrace);
    if (write_report_text(report)) {
        return ReportPlace::Log;
    }
    write_stderr(report);
    return ReportPlace::StandardError;
}

void panic(std::string_view message, std::source_location where) {
    const std::string description =
        fmt::format("panicked at {}:{}:{}:\n{}", where.file_name(), where.line(), where.column(), message);
    // A panic inside a report only says what it was; otherwise standard error gets the whole report when
    // the log could not take it, and the panic's description as usual when it could.
    if (writing_report || write_panic_report(description, capture_backtrace(1)) == ReportPlace::Log) {
        write_stderr(description + "\n");
    }
    restore_default_abort();
    std::abort();
}

} // namespace velmora::client::crashlog
