/*
 * Checks how log files are named, counted, rotated and created, working on real files in temporary
 * folders. The naming tests need no files; the others fill a folder, call the function and compare
 * what list_log_files then returns. The order of that list matters throughout, since its front is
 * the oldest log and the next to be deleted. One test forks several processes to make them compete
 * for the same name.
 */
#include "crashlog/crashlog_files.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::client::crashlog {
namespace {

using test::TempDir;

TEST(CrashLogNames, StampHasZeroPaddedFields) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so month 11 is December and prints as 12.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 6;
    t.tm_hour = 4;
    t.tm_min = 5;
    t.tm_sec = 9;
    EXPECT_EQ(format_stamp(t), "2026-12-06_04-05-09");
}

TEST(CrashLogNames, StampOfNowIsLocalTimeWhenKnown) {
    const std::time_t now = 1'800'000'000;
    std::tm local{};
    ASSERT_NE(::localtime_r(&now, &local), nullptr);
    // Both sides format the same instant, so the test holds in whatever time zone it runs.
    EXPECT_EQ(log_stamp(now), format_stamp(local));
}

TEST(CrashLogNames, OnlyOurLogsCountForRotation) {
    struct Case {
        std::string name;
        bool counts;
    };
    // The date part is not checked, as the empty one shows; the prefix, its case and the extension
    // are, and a name with a byte that is not valid UTF-8 does not count.
    const Case cases[] = {
        {"velmoragame_2026-12-16_14-05-09.log", true},
        {"velmoragame_2026-12-16_14-05-09Z.log", true},
        {"velmoragame_2026-12-16_14-05-09_01.log", true},
        {"velmoragame_.log", true},
        {"velmoragame_2026-12-16_14-05-09.txt", false},
        {"other_2026-12-16_14-05-09.log", false},
        {"2026-12-16_14-05-09.log", false},
        {"Velmoragame_2026.log", false},
        {"velmoragame_\xff.log", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(counts_for_rotation(c.name), c.counts) << c.name;
    }
}

void touch(const std::filesystem::path& path) {
    test::write_file(path, "x");
}

TEST(CrashLogRotation, KeepsTheNewest25AndNothingElseIsDeleted) {
    TempDir dir;
    // Days 01 to 30 give 30 logs; keeping 25 removes days 01 to 05, so the oldest one left is day
    // 06.
    for (int i = 0; i < 30; ++i) {
        touch(dir.path() / fmt::format("velmoragame_2026-01-{:02}_00-00-00.log", i + 1));
    }
    // Both are dated before all the logs, so they would be the first to go if rotation took them
    // for its own: one has the wrong extension, the other the wrong prefix.
    touch(dir.path() / "velmoragame_2020-01-01_00-00-00.txt");
    touch(dir.path() / "old_2020-01-01_00-00-00.log");
    rotate_logs(dir.path());
    const auto left = list_log_files(dir.path());
    ASSERT_EQ(left.size(), 25u);
    EXPECT_EQ(left.front().filename(), "velmoragame_2026-01-06_00-00-00.log");
    EXPECT_EQ(left.back().filename(), "velmoragame_2026-01-30_00-00-00.log");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "velmoragame_2020-01-01_00-00-00.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "old_2020-01-01_00-00-00.log"));
}

TEST(CrashLogRotation, MissingFolderIsNoError) {
    TempDir dir;
    EXPECT_TRUE(list_log_files(dir.path() / "absent").empty());
    // There is nothing to compare; the test passes if the call returns without throwing.
    rotate_logs(dir.path() / "absent");
}

TEST(CrashLogFiles, RestartInTheSameSecondKeepsTheEarlierLog) {
    TempDir dir;
    auto first = create_log_file(dir.path(), "2026-12-16_14-05-09");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path, dir.path() / "logs" / "velmoragame_2026-12-16_14-05-09.log");
    ASSERT_TRUE(write_all(first->fd.get(), "first run", 9));

    auto second = create_log_file(dir.path(), "2026-12-16_14-05-09");
    ASSERT_TRUE(second);
    // The name is taken, so the second file gets a number after the same stamp instead of
    // replacing the first.
    EXPECT_EQ(second->path, dir.path() / "logs" / "velmoragame_2026-12-16_14-05-09_01.log");
    EXPECT_EQ(test::read_file(first->path), "first run");

    // Later files sort after the earlier ones, so rotation still removes the oldest first.
    touch(dir.path() / "logs" / "velmoragame_2026-12-16_14-05-10.log");
    // In byte order '.' comes before '_', and "09_01" before "10", so the three names sort in the
    // order the files were made.
    const auto files = list_log_files(dir.path() / "logs");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], first->path);
    EXPECT_EQ(files[1], second->path);
}

// Runs that start at the same moment race for one name; exclusive creation gives each a file of its own.
TEST(CrashLogFiles, RunsStartingAtTheSameMomentNeverShareALog) {
    constexpr int kRuns = 8;
    TempDir dir;
    // The pipe is the starting gate: a read from it blocks until the last write end is closed,
    // which is why each child first closes its own copy.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> runs;
    for (int run = 0; run < kRuns; ++run) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(start[1]);
            char go = 0;
            (void)::read(start[0], &go, 1); // all runs go at once, when the parent closes the pipe
            auto log = create_log_file(dir.path(), "2026-12-16_14-05-09");
            // The child leaves through _exit, so it runs neither destructors nor the rest of the
            // test program. Status 1 means no file was created, 2 that the write failed.
            if (!log) {
                ::_exit(1);
            }
            const std::string line = fmt::format("run {}\n", run);
            ::_exit(write_all(log->fd.get(), line.data(), line.size()) ? 0 : 2);
        }
        runs.push_back(pid);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t pid : runs) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto files = list_log_files(dir.path() / "logs");
    ASSERT_EQ(files.size(), static_cast<std::size_t>(kRuns));
    // A set drops duplicates, so together with the file count it shows that each run's line is in
    // a file of its own.
    std::set<std::string> contents;
    for (const auto& file : files) {
        contents.insert(test::read_file(file));
    }
    std::set<std::string> expected;
    for (int run = 0; run < kRuns; ++run) {
        expected.insert(fmt::format("run {}\n", run));
    }
    EXPECT_EQ(contents, expected) << "each log holds exactly one run's line";
}

TEST(CrashLogFiles, UnusableBaseGivesNothing) {
    TempDir dir;
    touch(dir.path() / "logs"); // a file where the folder should be
    EXPECT_FALSE(create_log_file(dir.path(), "2026-12-16_14-05-09"));
}

} // namespace
} // namespace velmora::client::crashlog
