// Only a regular settings file of sane size is read at start-up. A pipe, a device, a folder or a huge
// file gives the defaults at once with a log line saying why, and is left as it is.
#include "options/options.hpp"
#include "temp_dir.hpp"

#include <log_capture.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::client {
namespace {

using test::TempDir;
using ::testing::HasSubstr;

constexpr std::string_view kSettings = R"({"fullscreen":true,"vsync":true,"frame_limit":60})";
const Options kSettingsRead{true, true, 60, false, {}};

// The settings text padded with white space to `size` bytes: still a valid settings file.
std::string padded_settings(std::size_t size) {
    std::string text(kSettings);
    text.resize(size, ' ');
    return text;
}

// What is at `path` without following a link: its type and, for a link, its target.
std::string what_is_at(const std::filesystem::path& path) {
    const auto status = std::filesystem::symlink_status(path);
    std::string kind = std::to_string(static_cast<int>(status.type()));
    if (std::filesystem::is_symlink(status)) {
        kind += " -> " + std::filesystem::read_symlink(path).string();
    } else if (std::filesystem::is_regular_file(status)) {
        kind += ": " + std::to_string(std::filesystem::file_size(path)) + " bytes";
    }
    return kind;
}

// Loads `file` on another thread, so that a loader that blocks fails the test instead of hanging it;
// the pipe case is then released by opening its other end.
LoadedOptions load_without_waiting(const std::filesystem::path& file) {
    auto loading = std::async(std::launch::async, [&] { return load_options(file); });
    if (loading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "loading " << file << " blocked";
        const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) {
            ::close(writer);
        }
    }
    return loading.get();
}

TEST(OptionsFileKinds, OnlyARegularFileOfSaneSizeIsRead) {
    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path&)> make;
        Options expected;
        std::string refused; // part of the log line; empty when the file is read without one
    };
    const std::vector<Case> cases = {
        {"a pipe with no writer", [](const auto& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         Options{}, "is a pipe"},
        {"a link to an endless device",
         [](const auto& file) { std::filesystem::create_symlink("/dev/zero", file); }, Options{},
         "is a device"},
        {"a folder", [](const auto& file) { std::filesystem::create_directory(file); }, Options{},
         "is a folder"},
        {"a settings file one byte over the bound",
         [](const auto& file) { test::write_file(file, padded_settings(kMaxOptionsFileBytes + 1)); },
         Options{}, "holds 1048577 bytes, more than a settings file's 1048576"},
        {"a settings file of exactly the bound",
         [](const auto& file) { test::write_file(file, padded_settings(kMaxOptionsFileBytes)); },
         kSettingsRead, ""},
        {"a link to a settings file",
         [](const auto& file) {
             test::write_file(file.parent_path() / "real.json", std::string(kSettings));
             std::filesystem::create_symlink("real.json", file);
         },
         kSettingsRead, ""},
        {"no file (the first run)", [](const auto&) {}, Options{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir.path() / "options.json";
        c.make(file);
        const std::string before = what_is_at(file);
        const test::LogCapture log("client::options");

        const LoadedOptions loaded = load_without_waiting(file);
        EXPECT_EQ(loaded.options, c.expected);
        if (c.refused.empty()) {
            EXPECT_FALSE(loaded.refused) << *loaded.refused;
        } else {
            ASSERT_TRUE(loaded.refused);
            EXPECT_THAT(*loaded.refused, HasSubstr(file.string()));
            EXPECT_THAT(*loaded.refused, HasSubstr(c.refused));
        }
        log_refused_options(loaded);
        EXPECT_EQ(log.count_containing("starting with the default settings"), c.refused.empty() ? 0u : 1u);
        EXPECT_EQ(what_is_at(file), before) << "left as it is";
    }
}

} // namespace
} // namespace velmora::client
