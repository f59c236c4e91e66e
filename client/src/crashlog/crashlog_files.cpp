/*
 * Creates, lists and prunes the log files. Their names carry a zero-padded time stamp, so plain
 * byte order is also age order, and rotation relies on that instead of reading file times.
 * Creation reports its errors as text, while listing and rotation swallow theirs.
 */
#include "crashlog/crashlog_files.hpp"

#include "proto/utf8.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <system_error>

namespace velmora::client::crashlog {

std::string format_stamp(const std::tm& t) {
    // tm_year counts from 1900 and tm_mon from 0, so 125 and 0 give "2025-01". The padding keeps
    // byte order chronological.
    return fmt::format("{:04}-{:02}-{:02}_{:02}-{:02}-{:02}", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                       t.tm_hour, t.tm_min, t.tm_sec);
}

std::string log_stamp(std::time_t now) {
    std::tm parts{};
    if (::localtime_r(&now, &parts) != nullptr) {
        return format_stamp(parts);
    }
    if (::gmtime_r(&now, &parts) != nullptr) {
        return format_stamp(parts) + "Z";
    }
    return "unknown";
}

bool counts_for_rotation(std::string_view name) {
    if (proto::validate_utf8(reinterpret_cast<const std::uint8_t*>(name.data()), name.size())) {
        return false;
    }
    // Only the prefix and the ending are compared, so names with a "_01" suffix count as well.
    return name.size() > 11 && name.starts_with("velmoragame_") && name.ends_with(".log");
}

std::vector<std::filesystem::path> list_log_files(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) {
        return found;
    }
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            break;
        }
        if (counts_for_rotation(it->path().filename().native())) {
            found.push_back(it->path());
        }
    }
    std::sort(found.begin(), found.end(), [](const std::filesystem::path& a, const std::filesystem::path& b) {
        return a.native() < b.native();
    });
    return found;
}

void rotate_logs(const std::filesystem::path& dir, std::size_t keep) {
    const auto files = list_log_files(dir);
    if (files.size() <= keep) {
        return;
    }
    // With 27 files and a keep of 25 this is 2, and the ascending sort has put the two oldest
    // first.
    const std::size_t doomed = files.size() - keep;
    for (std::size_t i = 0; i < doomed; ++i) {
        std::error_code ec;
        std::filesystem::remove(files[i], ec);
    }
}

Result<CreatedLog, std::string> create_log_file(const std::filesystem::path& base, std::string_view stamp) {
    const std::filesystem::path dir = base / "logs";
    std::error_code ec;
    // A folder that already exists is no error here.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        return Err{fmt::format("cannot create {}: {}", dir.string(), ec.message())};
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = attempt == 0 ? fmt::format("velmoragame_{}.log", stamp)
                                              : fmt::format("velmoragame_{}_{:02}.log", stamp, attempt);
        std::filesystem::path path = dir / name;
        // O_EXCL makes an existing name fail with EEXIST, which leads on to the next suffix.
        // Another error, such as a missing permission, is not about the name, so it ends the
        // search at once.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_APPEND, 0666);
        if (fd >= 0) {
            return CreatedLog{std::move(path), UniqueFd(fd)};
        }
        if (errno != EEXIST) {
            return Err{
                fmt::format("cannot create {}: {}", path.string(), std::generic_category().message(errno))};
        }
    }
    return Err{fmt::format("every log name for {} in {} is taken", stamp, dir.string())};
}

} // namespace velmora::client::crashlog
