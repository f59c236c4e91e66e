// The crash log's process-wide parts (handles, panic hook, signal handlers) run in forked
// children, so that the test process keeps its own handlers.
#include "child_process.hpp"
#include "crashlog/crashlog.hpp"
#include "crashlog/crashlog_files.hpp"
#include "crashlog/log_sink.hpp"
#include "crashlog/signal_stack.hpp"
#include "temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <spdlog/spdlog.h>

#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <thread>
#include <vector>

namespace velmora::client::crashlog {
namespace {

using test::TempDir;
using testing::ChildResult;
using ::testing::HasSubstr;
using testing::run_in_child;
using ::testing::StartsWith;

// The one log file the child made under `base`.
std::string log_text(const std::filesystem::path& base) {
    const auto files = list_log_files(base / "logs");
    // With no log or several, the text names the count, as in "<0 logs>", so a failed comparison
    // shows what went wrong.
    return files.size() == 1 ? test::read_file(files.front()) : "<" + std::to_string(files.size()) + " logs>";
}

// Meant for the child: status 90 ends it at once when no log can be opened, so a failed set-up is
// not mistaken for a result. The statuses 91 to 93 below serve the same purpose for other set-up
// steps.
void open_log(const std::filesystem::path& base) {
    if (!crash_log_init_in({base})) {
        ::_exit(90);
    }
}

// Being volatile, the limit is read afresh on every call, so the compiler cannot assume that the
// recursion has no end.
volatile std::uint64_t recursion_limit = UINT64_MAX;

// Recurses until the stack runs out. Each call takes at least the 4096 bytes of pad, so a stack of
// 8 MiB is used up after about 2000 calls. Reading pad after the inner call leaves work to do on
// return, which keeps the recursion from being turned into a loop. It is not inlined, so that the
// backtrace can name it.
[[gnu::noinline]] std::uint64_t overflow_stack(std::uint64_t depth) {
    volatile char pad[4096];
    pad[0] = static_cast<char>(depth);
    if (depth >= recursion_limit) {
        return 0;
    }
    return overflow_stack(depth + 1) + static_cast<std::uint64_t>(pad[0]);
}

// Writes into a page without access rights: a real fault, and none that a sanitizer reports first.
[[gnu::noinline]] void write_to_an_inaccessible_page() {
    // The kernel picks a free address, so the write cannot hit memory that something else uses; it
    // raises SIGSEGV because the page allows no access.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) {
        ::_exit(92);
    }
    *static_cast<volatile int*>(page) = 1;
}

// The part of the log from `header` on, or "" without it.
std::string part_from(const std::string& text, std::string_view header) {
    const auto at = text.find(header);
    return at == std::string::npos ? std::string() : text.substr(at);
}

// The readable header does not contain this text, because "READABLE " stands between its equals
// signs and BACKTRACE, so a search for the raw header cannot stop at the readable one.
constexpr std::string_view kRawHeader = "===== BACKTRACE =====\n";
constexpr std::string_view kReadableHeader = "===== READABLE BACKTRACE =====\n";

TEST(CrashLogProcess, StartupRecordGoesIntoTheLog) {
    TempDir dir;
    const ChildResult r = run_in_child([&] {
        open_log(dir.path());
        write_log_line("VelmoraGame client build C121S57 starting\nexe_dir: /x");
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 0);
    // The newline inside the record is kept and one is added at its end; comparing the whole text
    // also shows that nothing else was written.
    EXPECT_EQ(log_text(dir.path()), "VelmoraGame client build C121S57 starting\nexe_dir: /x\n");
}

TEST(CrashLogProcess, UnusableFirstBaseFallsBackToTheNext) {
    TempDir blocked;
    TempDir usable;
    // A plain file takes the name of the folder, so the folder cannot be created under this base.
    test::write_file(blocked.path() / "logs", "not a folder");
    const ChildResult r = run_in_child([&] {
        // A failed expectation inside the child would be lost with it, so the child reports the
        // outcome as its exit status.
        const auto path = crash_log_init_in({blocked.path(), usable.path()});
        ::_exit(path && path->parent_path() == usable.path() / "logs" ? 0 : 1);
    });
    EXPECT_EQ(r.exit_code, 0);
}

TEST(CrashLogProcess, WithoutAnyBaseNothingIsWritten) {
    TempDir blocked;
    test::write_file(blocked.path() / "logs", "not a folder");
    const ChildResult r = run_in_child([&] {
        if (crash_log_init_in({blocked.path()})) {
            ::_exit(1);
        }
        // Writing without a log must do no harm, and afterwards there is no sink to hand out
        // either, or the status is 2.
        write_log_line("dropped");
        ::_exit(crash_log_layer() == nullptr ? 0 : 2);
    });
    EXPECT_EQ(r.exit_code, 0);
}

std::size_t occurrences(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Without a log nothing would record a crash, so the run says so once, naming each folder it tried.
TEST(CrashLogProcess, NoWritableLogFolderIsToldOnceOnStandardError) {
    TempDir dir;
    test::write_file(dir.path() / "logs", "not a folder");
    test::write_file(dir.path() / "plain", "a file, not a folder");
    // The two bases fail in different ways: in the first "logs" itself is a file, in the second a
    // folder above it is one.
    const std::filesystem::path under_a_file = dir.path() / "plain" / "base";
    const ChildResult r = run_in_child([&] {
        if (crash_log_init_in({dir.path(), under_a_file})) {
            ::_exit(1);
        }
        // A write after the failed start must not repeat the message, which is why the count below
        // is exactly one.
        write_log_line("dropped");
    });
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(occurrences(r.err, "running without a log file"), 1u) << r.err;
    EXPECT_THAT(r.err, HasSubstr("cannot create " + (dir.path() / "logs").string() + ": "));
    EXPECT_THAT(r.err, HasSubstr("cannot create " + (under_a_file / "logs").string() + ": "));
}

// Points every descriptor of the open log at /dev/full: from here on each write into the log fails
// with "no space left on device", as on a disk that filled up after the start.
void fill_the_disk(const std::filesystem::path& log) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) {
        ::_exit(93);
    }
    std::error_code ec;
    // Each entry here is a link named after a descriptor number and pointing to the file it has
    // open. The kernel gives the resolved path, so the log's path must not lead through a symbolic
    // link.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code link_ec;
        // The error code variant does not throw, so an entry that cannot be read is passed over.
        const auto target = std::filesystem::read_symlink(entry.path(), link_ec);
        // The descriptor keeps its number and only what it refers to changes, so the crash log
        // goes on writing to it without knowing.
        if (!link_ec && target == log) {
            ::dup2(full, std::stoi(entry.path().filename().string()));
        }
    }
    ::close(full);
}

// Opens the log, makes its writes fail and then ends the process in the way chosen by how: 0
// panics, 1 lets an exception escape, any other value makes an invalid memory access. It is not
// inlined, because the panic case looks for its name in the backtrace.
[[gnu::noinline]] void crash_on_a_full_disk(const std::filesystem::path& base, int how) {
    const auto log = crash_log_init_in({base});
    if (!log) {
        ::_exit(90);
    }
    fill_the_disk(*log);
    write_log_line("lost on the full disk");
    switch (how) {
    case 0:
        // The panic ends the process, so no break is needed.
        panic("crash test");
    case 1: {
        // An exception that leaves a thread's function goes to std::terminate; thrown on the
        // test's own thread, GoogleTest could catch it first.
        std::thread worker([] { throw std::runtime_error("nobody caught me"); });
        worker.join();
        break;
    }
    default:
        write_to_an_inaccessible_page();
    }
}

TEST(CrashLogProcess, ACrashOnAFullDiskReachesStandardErrorWhole) {
    struct Case {
        const char* name;
        int how;
        std::vector<std::string> in_order; // parts of standard error, in this order
    };
    const Case cases[] = {
        {"a panic",
         0,
         {"\n===== PANIC =====\npanicked at ",
          "crashlog_process_test.cpp:", ":\ncrash test\n===== BACKTRACE =====\n", "crash_on_a_full_disk"}},
        {"an uncaught exception",
         1,
         {"\n===== PANIC =====\nuncaught exception: nobody caught me\n===== BACKTRACE =====\n", "\n"}},
        {"an invalid memory access",
         2,
         {"\n===== FATAL SIGNAL: SIGSEGV =====\n===== BACKTRACE =====\n", "[0x",
          "===== READABLE BACKTRACE =====\n", "write_to_an_inaccessible_page"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const ChildResult r = run_in_child([&] { crash_on_a_full_disk(dir.path(), c.how); });
        // A panic and an uncaught exception end the child by a signal, while the invalid access
        // ends in a normal exit with 128 + 11 = 139.
        EXPECT_TRUE(r.signaled || r.exit_code == 139) << r.exit_code;
        std::size_t at = 0;
        for (const std::string& part : c.in_order) {
            const auto found = r.err.find(part, at);
            ASSERT_NE(found, std::string::npos) << "missing after byte " << at << ": " << part << "\n"
                                                << r.err;
            // The next search starts behind this match, so the parts must come in order without
            // overlapping. The last "\n" of the exception case thus asks for at least one finished
            // line after the backtrace header.
            at = found + part.size();
        }
        // An empty text also shows that there is exactly one log, as any other number would give
        // the "<n logs>" form.
        EXPECT_EQ(log_text(dir.path()), "") << "nothing reached the full disk";
    }
}

// The panic block follows whatever the run wrote before it: a line written earlier on the same
// thread must not leave the report marked as in progress.
TEST(CrashLogProcess, PanicWritesTheReportThenAborts) {
    struct Case {
        const char* name;
        std::vector<std::string> lines_before; // start-up lines written before the panic
        bool through_the_sink;                 // a log record through the crash-log sink as well
    };
    const Case cases[] = {
        {"before any line", {}, false},
        {"after the start-up record", {"VelmoraGame client build C121S57 starting", "exe_dir: /x"}, false},
        {"after the start-up record and a log record", {"VelmoraGame client build C121S57 starting"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const ChildResult r = run_in_child([&] {
            open_log(dir.path());
            for (const std::string& line : c.lines_before) {
                write_log_line(line);
            }
            if (c.through_the_sink) {
                // This logger writes straight to the crash log's sink, so the record takes the
                // sink's path into the file instead of that of write_log_line.
                spdlog::logger("client::test", crash_log_layer()).info("window open");
            }
            panic("crash test");
        });
        ASSERT_TRUE(r.signaled);
        EXPECT_EQ(r.signal, SIGABRT);
        const std::string text = log_text(dir.path());
        std::string before;
        for (const std::string& line : c.lines_before) {
            before += line + "\n";
        }
        // Without a log record between them, the panic block follows the lines at once.
        EXPECT_THAT(text,
                    StartsWith(c.through_the_sink ? before : before + "\n===== PANIC =====\npanicked at "));
        // The start of the record varies from run to run, so the match begins at its level. The
        // first newline ends the record and the second opens the panic block.
        if (c.through_the_sink) {
            EXPECT_THAT(text, HasSubstr("] [info] client::test: window open\n\n===== PANIC =====\n"));
        }
        EXPECT_THAT(part_from(text, "\n===== PANIC"), StartsWith("\n===== PANIC =====\npanicked at "));
        EXPECT_THAT(text, HasSubstr("crashlog_process_test.cpp:"));
        EXPECT_THAT(text, HasSubstr(":\ncrash test\n===== BACKTRACE =====\n"));
        // GoogleTest builds the test's class name from the test's name, so a resolved frame of
        // this test contains it.
        EXPECT_THAT(text, HasSubstr("PanicWritesTheReportThenAborts")); // a frame of the panicking test
        // The abort raises SIGABRT, which has a fatal signal report of its own; the panic must not
        // be reported a second time that way.
        EXPECT_THAT(text, ::testing::Not(HasSubstr("FATAL SIGNAL")));
        EXPECT_THAT(r.err, HasSubstr("crash test"));
    }
}

TEST(CrashLogProcess, PanicOnAnotherThreadIsRecorded) {
    TempDir dir;
    const ChildResult r = run_in_child([&] {
        open_log(dir.path());
        std::thread worker([] { panic("worker gave up"); });
        // The panic has to end the whole process: if only the worker stopped, the join would
        // return, the child would exit with 0 and the check for a signal would fail.
        worker.join();
    });
    ASSERT_TRUE(r.signaled);
    EXPECT_THAT(log_text(dir.path()), HasSubstr("===== PANIC =====\npanicked at "));
    EXPECT_THAT(log_text(dir.path()), HasSubstr("worker gave up\n===== BACKTRACE ====="));
}

TEST(CrashLogProcess, UncaughtExceptionIsReportedAsPanic) {
    TempDir dir;
    const ChildResult r = run_in_child([&] {
        open_log(dir.path());
        std::thread worker([] { throw std::runtime_error("nobody caught me"); });
        worker.join();
    });
    ASSERT_TRUE(r.signaled);
    EXPECT_EQ(r.signal, SIGABRT);
    const std::string text = log_text(dir.path());
    // Unlike a panic, this block has no "panicked at" line; the exception's text follows the
    // header directly.
    EXPECT_THAT(text, HasSubstr("===== PANIC =====\nuncaught exception: nobody caught me\n===== BACKTRACE"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("FATAL SIGNAL")));
    // The standard terminate handler still reports on stderr.
    EXPECT_THAT(r.err, HasSubstr("nobody caught me"));
}

struct SignalCase {
    int signal;
    const char* notice;
};

// Raises each signal in a child of its own and checks the status, the log and standard error. The
// handler ends the process by a normal exit, so the child counts as exited and not as signaled;
// SIGABRT, number 6, gives 134.
TEST(CrashLogProcess, FatalSignalsEndWith128PlusTheSignal) {
    const SignalCase cases[] = {
        {SIGSEGV, "\n===== FATAL SIGNAL: SIGSEGV =====\n"},
        {SIGBUS, "\n===== FATAL SIGNAL: SIGBUS =====\n"},
        {SIGILL, "\n===== FATAL SIGNAL: SIGILL =====\n"},
        {SIGABRT, "\n===== FATAL SIGNAL: SIGABRT =====\n"},
    };
    for (const SignalCase& c : cases) {
        TempDir dir;
        const ChildResult r = run_in_child([&] {
            open_log(dir.path());
            std::raise(c.signal);
        });
        ASSERT_TRUE(r.exited) << c.signal;
        EXPECT_EQ(r.exit_code, 128 + c.signal);
        // No line was written before the signal, so the notice stands at the very start of the
        // log.
        EXPECT_THAT(log_text(dir.path()), StartsWith(c.notice));
        EXPECT_THAT(log_text(dir.path()), HasSubstr("===== BACKTRACE =====\n"));
        EXPECT_THAT(log_text(dir.path()), HasSubstr(kReadableHeader));
        // With a working log, standard error gets the notice alone and the backtraces go to the
        // file; on the full disk above they went to standard error instead.
        EXPECT_EQ(r.err, c.notice);
    }
    // A signal outside the table gets a notice without a name. This call only builds text, so it
    // needs no child.
    EXPECT_EQ(signal_notice(SIGFPE), "\n===== FATAL SIGNAL =====\n");
}

// An invalid memory access: the notice, the raw backtrace, then a readable one naming the function.
TEST(CrashLogProcess, InvalidMemoryAccessIsReportedWithARawThenAReadableBacktrace) {
    TempDir dir;
    const ChildResult r = run_in_child([&] {
        open_log(dir.path());
        write_to_an_inaccessible_page();
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 139);
    const std::string text = log_text(dir.path());
    EXPECT_THAT(text, StartsWith("\n===== FATAL SIGNAL: SIGSEGV =====\n"));
    const auto raw = text.find(kRawHeader);
    const auto readable = text.find(kReadableHeader);
    ASSERT_NE(raw, std::string::npos) << text;
    ASSERT_NE(readable, std::string::npos) << text;
    EXPECT_LT(raw, readable); // the async-signal-safe part comes first
    // Only the text between the two headers is searched, so an address in the readable part cannot
    // satisfy the check.
    EXPECT_THAT(text.substr(raw, readable - raw), ::testing::ContainsRegex("\\[0x[0-9a-f]+\\]"));
    const std::string readable_part = text.substr(readable);
    EXPECT_THAT(readable_part, HasSubstr("write_to_an_inaccessible_page"));
    EXPECT_THAT(readable_part, HasSubstr("crashlog_process_test.cpp"));
    EXPECT_EQ(r.err, "\n===== FATAL SIGNAL: SIGSEGV =====\n");
}

TEST(CrashLogProcess, StackOverflowIsReported) {
    TempDir dir;
    // A signal handler cannot run on a stack that is already full, so a report here shows that the
    // main thread has a separate signal stack after the log is opened.
    const ChildResult r = run_in_child([&] {
        open_log(dir.path());
        (void)overflow_stack(0);
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 139);
    EXPECT_THAT(log_text(dir.path()), StartsWith("\n===== FATAL SIGNAL: SIGSEGV =====\n"));
    EXPECT_THAT(part_from(log_text(dir.path()), kReadableHeader), HasSubstr("overflow_stack"));
    EXPECT_EQ(r.err, "\n===== FATAL SIGNAL: SIGSEGV =====\n");
}

TEST(CrashLogProcess, StackOverflowOnAThreadWithItsOwnSignalStackIsReported) {
    TempDir dir;
    const ChildResult r = run_in_child([&] {
        open_log(dir.path());
        std::thread worker([] {
            // An alternate signal stack belongs to one thread and a new thread starts without one.
            // The object is a named local, so it lives until the overflow happens.
            const SignalStack stack;
            if (!stack.installed()) {
                ::_exit(91);
            }
            (void)overflow_stack(0);
        });
        worker.join();
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.exit_code, 139);
    EXPECT_THAT(log_text(dir.path()), StartsWith("\n===== FATAL SIGNAL: SIGSEGV =====\n"));
}

TEST(CrashLogProcess, LogRecordsReachTheLogThroughTheSink) {
    TempDir dir;
    const ChildResult r = run_in_child([&] {
        open_log(dir.path());
        write_log_line("start-up record");
        // This must come before the module logger is built below, because that logger copies the
        // default logger's list of sinks as it is at that moment.
        add_log_sink(crash_log_layer());
        if (crash_log_layer() != nullptr) {
            ::_exit(3); // the handle moves into the first sink only
        }
        auto module =
            std::make_shared<spdlog::logger>("client::test", spdlog::default_logger()->sinks().begin(),
                                             spdlog::default_logger()->sinks().end());
        module->info("hello {}", 42);
        // A new spdlog logger starts at level info, so this record is dropped before it reaches a
        // sink.
        module->debug("below the level");
    });
    EXPECT_EQ(r.exit_code, 0);
    const std::string text = log_text(dir.path());
    EXPECT_THAT(text, StartsWith("start-up record\n"));
    EXPECT_THAT(text, HasSubstr("] [info] client::test: hello 42\n"));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("below the level")));
    EXPECT_THAT(text, ::testing::Not(HasSubstr("\x1b["))); // no colour codes
}

TEST(CrashLogProcess, QuickRestartKeepsThePreviousLog) {
    TempDir dir;
    // The runs may or may not fall in the same second. In the same one the second file gets a
    // numbered name, otherwise a later stamp; both sort after the first, so the order below holds.
    for (const char* line : {"first run", "second run"}) {
        const ChildResult r = run_in_child([&] {
            open_log(dir.path());
            write_log_line(line);
        });
        ASSERT_EQ(r.exit_code, 0);
    }
    const auto files = list_log_files(dir.path() / "logs");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(test::read_file(files[0]), "first run\n");
    EXPECT_EQ(test::read_file(files[1]), "second run\n");
}

TEST(CrashLogProcess, StartupKeepsAtMost25Logs) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "logs");
    // The year 2000 makes all of these older than the log the child is about to create.
    for (int i = 0; i < 30; ++i) {
        test::write_file(dir.path() / "logs" / fmt::format("velmoragame_2000-01-{:02}_00-00-00.log", i + 1),
                         "");
    }
    const ChildResult r = run_in_child([&] { open_log(dir.path()); });
    EXPECT_EQ(r.exit_code, 0);
    const auto files = list_log_files(dir.path() / "logs");
    ASSERT_EQ(files.size(), 25u);
    // The new log is the 31st file, so keeping 25 removes six, days 01 to 06, and day 07 is the
    // oldest left.
    EXPECT_EQ(files.front().filename(), "velmoragame_2000-01-07_00-00-00.log");
    // The newest file is the one the child opened, so rotation did not delete the log in use.
    EXPECT_THAT(files.back().filename().string(), ::testing::Not(StartsWith("velmoragame_2000-")));
}

} // namespace
} // namespace velmora::client::crashlog
