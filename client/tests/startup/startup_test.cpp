/*
 * Checks what the client works out before its first frame: build name, start record, window
 * settings, exit code and asset folder. Most helpers are compared with literal results. The asset
 * tests build small folder trees and change the current folder, because the search looks there as
 * well as near the executable.
 */
#include "child_process.hpp"
#include "startup/app_setup.hpp"
#include "startup/startup.hpp"
#include "temp_dir.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>

namespace velmora::client {
namespace {

using test::ScopedCwd;
using test::TempDir;

TEST(BuildId, DropsTheLeadingZeroZeroOfEachVersion) {
    EXPECT_EQ(build_id(), "C121S57");
    EXPECT_EQ(build_id("0.0.121", "0.0.57"), "C121S57");
    // Only a leading "0.0." is cut. "1.2.3" does not start with it, and "0.0" lacks the final dot,
    // so both stay whole.
    EXPECT_EQ(build_id("1.2.3", "0.0"), "C1.2.3S0.0");
    EXPECT_EQ(window_title(build_id()), "VelmoraGame (C121S57)");
}

TEST(StartupRecord, NamesBuildFoldersAndPlatform) {
    EXPECT_EQ(
        startup_record("C121S57", "/opt/velmora", "/opt/velmora/assets"),
        "VelmoraGame client build C121S57 starting\nexe_dir: /opt/velmora\nasset_dir: /opt/velmora/assets\n"
        "platform: linux x86_64");
    EXPECT_EQ(startup_record("C1S2", "", "assets"),
              "VelmoraGame client build C1S2 starting\nexe_dir: \nasset_dir: assets\nplatform: linux x86_64");
}

TEST(WindowSetup, TakesTitleAndModesFromTheOptions) {
    Options options;
    options.fullscreen = true;
    options.vsync = false;
    const WindowSettings w = window_settings("C121S57", options);
    EXPECT_EQ(w.title, "VelmoraGame (C121S57)");
    EXPECT_EQ(w.width, 1920u);
    EXPECT_EQ(w.height, 1080u);
    EXPECT_TRUE(w.borderless_fullscreen);
    EXPECT_FALSE(w.vsync);
}

TEST(ExitStatus, NormalEndIsZeroAndEngineFailuresKeepTheirCode) {
    EXPECT_EQ(exit_status(AppExit::success()), 0);
    EXPECT_EQ(exit_status(AppExit{0}), 0);
    EXPECT_EQ(exit_status(AppExit::error(1)), 1);
    EXPECT_EQ(exit_status(AppExit::error(3)), 3);
}

TEST(OwnPlugins, AddingThemTwiceStopsTheProgram) {
    // The second call aborts the process, so it runs in a child and the test reads the child's
    // signal and error text.
    const auto r = testing::run_in_child([] {
        App app;
        add_own_plugins(app);
        add_own_plugins(app);
    });
    EXPECT_TRUE(r.signaled);
    EXPECT_EQ(r.signal, SIGABRT);
    EXPECT_THAT(r.err, ::testing::HasSubstr("plugin added twice"));
}

class AssetProbe : public ::testing::Test {
  protected:
    // The search recognises an asset folder by the "models" entry inside it, so that is all a
    // candidate needs.
    void make_models(const std::filesystem::path& folder) {
        std::filesystem::create_directories(root.path() / folder / "models");
    }
    TempDir root;
};

TEST_F(AssetProbe, ExecutableFolderComesFirst) {
    // Both candidates exist, so the result shows which one wins.
    make_models("bin/assets");
    make_models("client/assets");
    ScopedCwd cwd(root.path());
    EXPECT_EQ(choose_asset_dir(root.path() / "bin"), root.path() / "bin" / "assets");
}

TEST_F(AssetProbe, TwoFoldersUpFromTheExecutableComesSecond) {
    make_models("out/client/assets");
    make_models("client/assets");
    std::filesystem::create_directories(root.path() / "out/release/bin");
    ScopedCwd cwd(root.path());
    // Paths compare by their parts and are not resolved, so the expected value must keep the
    // "../..".
    EXPECT_EQ(choose_asset_dir(root.path() / "out/release/bin"),
              root.path() / "out/release/bin" / "../../client/assets");
}

TEST_F(AssetProbe, EmptyExecutableFolderProbesTheCurrentFolder) {
    make_models("client/assets");
    ScopedCwd cwd(root.path());
    EXPECT_EQ(choose_asset_dir(""), "client/assets");
    make_models("assets");
    EXPECT_EQ(choose_asset_dir(""), "assets"); // "assets/models" is tried first when exe_dir is empty
}

TEST_F(AssetProbe, AFileNamedModelsCounts) {
    std::filesystem::create_directories(root.path() / "client/assets");
    // An empty file is enough: the search asks whether the entry exists, not whether it is a
    // folder.
    test::write_file(root.path() / "client/assets/models", "");
    ScopedCwd cwd(root.path());
    EXPECT_EQ(choose_asset_dir(root.path() / "nowhere"), "client/assets");
}

TEST_F(AssetProbe, NothingFoundGivesAssets) {
    ScopedCwd cwd(root.path());
    // The fallback is returned although no such folder exists here.
    EXPECT_EQ(choose_asset_dir(root.path()), "assets");
}

} // namespace
} // namespace velmora::client
