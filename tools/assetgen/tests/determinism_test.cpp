// The generator writes the same bytes on every run, and reports failures instead of hiding them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "asset_set.hpp"
#include "temp_dir.hpp"

namespace velmora::assetgen {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

// Maps each file's path to its bytes. Paths are relative to the root and use forward slashes, so
// trees in different folders can be compared directly.
std::map<std::string, std::string> read_tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        // Binary mode keeps line-ending translation from altering the bytes.
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), root).generic_string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// The set is built twice as well as written twice, so a difference in either stage shows up.
TEST(Generation, TwoRunsWriteIdenticalFiles) {
    TempDir a("a"), b("b");
    const auto first = write_asset_set(a.path(), build_asset_set());
    const auto second = write_asset_set(b.path(), build_asset_set());
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    const auto tree_a = read_tree(a.path());
    const auto tree_b = read_tree(b.path());
    // Files on disk must equal the reported count; two entries sharing a path would leave fewer.
    EXPECT_EQ(tree_a.size(), first.written);
    ASSERT_EQ(tree_a.size(), tree_b.size());
    for (const auto& [path, bytes] : tree_a) {
        ASSERT_TRUE(tree_b.count(path)) << path;
        // Compared inside EXPECT_TRUE so that a mismatch prints the path and not the binary
        // contents.
        EXPECT_TRUE(tree_b.at(path) == bytes) << path;
    }
}

TEST(Generation, EveryFileHasContentAndAUniquePath) {
    const auto files = build_asset_set();
    std::map<std::string, int> seen;
    for (const AssetFile& f : files) {
        EXPECT_FALSE(f.bytes.empty()) << f.path;
        // The counter starts at 0 for a new path, so a repeated one reaches 2 and fails.
        EXPECT_EQ(++seen[f.path], 1) << f.path;
    }
}

TEST(Generation, RewritingUnchangedFilesTouchesNothing) {
    TempDir dir("rewrite");
    const auto files = build_asset_set();
    ASSERT_TRUE(write_asset_set(dir.path(), files).ok());
    const auto again = write_asset_set(dir.path(), files);
    EXPECT_TRUE(again.ok());
    // Success with nothing written shows that unchanged files were recognised.
    EXPECT_EQ(again.written, 0u);
}

TEST(Generation, UnwritableFolderIsReportedAsFailure) {
    TempDir dir("blocked");
    // A regular file takes the place of the output folder, so no folder can be created there.
    const fs::path blocker = dir.path() / "assets";
    std::ofstream(blocker) << "a file where the folder should be";
    const auto report = write_asset_set(blocker, {{"models/x.glb", {1, 2, 3}}});
    EXPECT_FALSE(report.ok());
    EXPECT_EQ(report.written, 0u);
}

TEST(Generation, EmptyContentIsReportedAsFailure) {
    TempDir dir("empty");
    const auto report = write_asset_set(dir.path(), {{"textures/nothing.png", {}}});
    EXPECT_FALSE(report.ok());
    // The failure must also leave no empty file behind.
    EXPECT_FALSE(fs::exists(dir.path() / "textures" / "nothing.png"));
}

} // namespace
} // namespace velmora::assetgen
