/*
 * Loads the settings through a single descriptor: open, examine, read to the end, then parse. A
 * failed open, check or read gives the defaults plus a reason in `refused`, while a missing file
 * or text that parse_options rejects gives the defaults without one. Loading logs nothing itself;
 * log_refused_options later turns the stored reason into a warning.
 */
#include "options/options.hpp"

#include "env/unique_fd.hpp"

#include <velmora/app/log.hpp>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace velmora::client {
namespace {

// What a file that is not a regular file is, for the log line.
[[nodiscard]] std::string_view kind_of(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a pipe";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "an unknown kind of file";
}

[[nodiscard]] std::string error_text(int error) {
    return std::generic_category().message(error);
}

} // namespace

LoadedOptions load_options(const std::filesystem::path& file) {
    // Built before the open, since doing it afterwards could overwrite the errno that the messages
    // report.
    const std::string name = file.string();
    // Non-blocking, so that opening a pipe with no writer returns at once instead of waiting for one.
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT) {
            return {}; // the first run: nothing saved yet
        }
        return {Options{}, fmt::format("{} cannot be opened: {}", name, error_text(errno))};
    }
    struct stat info {};
    // Examines the open descriptor, not the path, so the file checked is the one read even if the
    // path is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0) {
        return {Options{}, fmt::format("{} cannot be examined: {}", name, error_text(errno))};
    }
    if (!S_ISREG(info.st_mode)) {
        return {Options{}, fmt::format("{} is {}, not a settings file", name, kind_of(info.st_mode))};
    }
    // The limit is inclusive: 1048576 bytes pass, 1048577 are refused.
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxOptionsFileBytes) {
        return {Options{}, fmt::format("{} holds {} bytes, more than a settings file's {}", name,
                                       info.st_size, kMaxOptionsFileBytes)};
    }
    std::string text;
    std::array<char, 64 * 1024> chunk{};
    for (;;) {
        const ssize_t n = ::read(fd.get(), chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return {Options{}, fmt::format("{} cannot be read: {}", name, error_text(errno))};
        }
        if (n == 0) {
            break;
        }
        text.append(chunk.data(), static_cast<std::size_t>(n));
        // The file can grow after the size check, so the total is tested after each chunk; `text`
        // never exceeds the limit by more than one 64 KiB chunk.
        if (text.size() > kMaxOptionsFileBytes) {
            return {Options{}, fmt::format("{} grew past a settings file's {} bytes while it was read", name,
                                           kMaxOptionsFileBytes)};
        }
    }
    // Invalid text falls back to the defaults as a whole, with `refused` left empty.
    return {parse_options(text).value_or(Options{}), std::nullopt};
}

void log_refused_options(const LoadedOptions& loaded) {
    if (loaded.refused) {
        log::logger("client::options")->warn("{}; starting with the default settings", *loaded.refused);
    }
}

} // namespace velmora::client
