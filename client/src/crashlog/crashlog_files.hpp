#pragma once

#include "env/unique_fd.hpp"
#include "result.hpp"

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::client::crashlog {

inline constexpr std::size_t kLogsKept = 25;

// "[year]-[month]-[day]_[hour]-[minute]-[second]" of a broken-down time.
[[nodiscard]] std::string format_stamp(const std::tm& time);

// The stamp of a log file made at `now`: local time, or UTC followed by "Z" when the local
// time cannot be determined.
[[nodiscard]] std::string log_stamp(std::time_t now);

// Whether a file name is one of ours for rotation.
[[nodiscard]] bool counts_for_rotation(std::string_view name);

// Paths of the entries of `dir` whose names count for rotation, in ascending byte order
// (chronological for stamped names); empty when the folder cannot be listed.
[[nodiscard]] std::vector<std::filesystem::path> list_log_files(const std::filesystem::path& dir);

// Deletes the oldest counted files of `dir` until at most `keep` remain; errors are ignored.
void rotate_logs(const std::filesystem::path& dir, std::size_t keep = kLogsKept);

struct CreatedLog {
    std::filesystem::path path;
    UniqueFd fd;
};

// Creates "logs" inside `base` and a new log file in it for `stamp`. The file is created exclusively,
// so a file of the same name (another run started within the same second, even at the same moment)
// is never shared: the name gets a "_01" to "_99" suffix, which still sorts after the earlier file.
// Says what failed when nothing could be created.
[[nodiscard]] Result<CreatedLog, std::string> create_log_file(const std::filesystem::path& base,
                                                              std::string_view stamp);

} // namespace velmora::client::crashlog
