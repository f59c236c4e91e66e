#include "options/options.hpp"

#include <velmora/app/log.hpp>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace velmora::client {
namespace {

namespace fs = std::filesystem;

// As many links as the kernel follows before it reports a loop.
constexpr int kMaxLinkHops = 40;

// The file a save must replace: `file` itself, or the end of the chain of symbolic links that
// starts there (which need not exist yet). None when the chain loops or a link cannot be read.
std::optional<fs::path> resolve_links(const fs::path& file) {
    fs::path current = file;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        std::error_code ec;
        const fs::path target = fs::read_symlink(current, ec);
        if (ec) {
            return std::nullopt;
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return std::nullopt;
}

// Whether the existing file at `target` was made read-only. A file without any write permission
// counts as read-only even for a user (such as root) whom the system would let write it, because
// the rename below would replace it regardless.
bool is_read_only(const fs::path& target) {
    struct stat info {};
    if (::stat(target.c_str(), &info) != 0) {
        return false; // missing: the save creates it
    }
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return true;
    }
    return ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

bool write_all_to(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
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

// Writes `text` to a temporary file beside `target` and renames it over `target`, so that a
// crash mid-save leaves either the old or the new contents. The new file keeps the old one's
// permissions.
bool replace_contents(const fs::path& target, const std::string& text) {
    fs::path temp = target;
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    if (struct stat old{}; ::stat(target.c_str(), &old) == 0) {
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    ok = ok && write_all_to(fd, text);
    // The data must be on disk before the rename makes it the settings file.
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

bool save_options(const Options& options, const std::filesystem::path& file) {
    const auto log = log::logger("client::options");
    const std::optional<fs::path> target = resolve_links(file);
    if (!target) {
        log->warn("settings not saved: {} is a symbolic link that loops or cannot be read", file.string());
        return false;
    }
    if (is_read_only(*target)) {
        log->warn("settings not saved: {} is read-only", target->string());
        return false;
    }
    return replace_contents(*target, options_json(options));
}

} // namespace velmora::client
