#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog::sinks {
class sink;
}

namespace velmora::client::crashlog {

// Opens this run's crash log in "logs" under the first usable base folder (the executable's
// folder, the current folder, "."), keeps the newest 25 logs, and installs the panic hook and
// the fatal-signal handlers, which run on a signal stack of their own on the calling thread
// (other threads make a `SignalStack` to have a stack overflow reported). Returns the log's path, or none
// when no folder could be used: then it says so once on the standard error stream, nothing is
// installed and every writer below does nothing.
[[nodiscard]] std::optional<std::filesystem::path> crash_log_init();

// The same with explicit base folders, in order of trial.
[[nodiscard]] std::optional<std::filesystem::path>
crash_log_init_in(const std::vector<std::filesystem::path>& bases);

// Appends `line` and a line feed to the crash log; does nothing without one.
void write_log_line(std::string_view line);

// The log sink writing every record into the crash log, in the full text format without
// colours. It takes the log's file handle, so only the first call gets a sink; later calls,
// and calls without a crash log, get none.
[[nodiscard]] std::shared_ptr<spdlog::sinks::sink> crash_log_layer();

// Where a crash report went.
enum class ReportPlace { Log, StandardError };

// Appends the panic block (description, then a backtrace of the calling thread) to the crash log. When
// the log cannot take it whole (there is none, or a write fails as on a full disk), the block goes to
// the standard error stream instead.
ReportPlace write_panic_report(std::string_view description, std::string_view backtrace);

// The text of the panic block.
[[nodiscard]] std::string panic_report(std::string_view description, std::string_view backtrace);

// The one-line notice the fatal-signal handler writes for `signal`.
[[nodiscard]] std::string_view signal_notice(int signal) noexcept;

// A backtrace of the calling thread as text.
[[nodiscard]] std::string capture_backtrace(std::size_t skip = 0);

// Stops the program for a broken invariant: records the panic and a backtrace in the crash log,
// prints the panic on the standard error stream (the whole report when the log cannot take it) and
// aborts.
[[noreturn]] void panic(std::string_view message,
                        std::source_location where = std::source_location::current());

} // namespace velmora::client::crashlog
