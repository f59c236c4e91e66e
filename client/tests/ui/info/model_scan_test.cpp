// The model folder scan on a real temporary folder: which files it lists, their paths and sizes,
// and that links (including loops) neither trap it nor show up.
#include "temp_dir.hpp"
#include "ui/screens/info/model_browser.hpp"

#include <gtest/gtest.h>

#include <dirent.h>

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::client {
namespace {

namespace fs = std::filesystem;

// The scan tests lay out small trees of files, folders and links in a temporary folder, run the
// scan and compare its whole result, order included, with a written-out list. Scan results pass
// through listed(), which keeps path and size for the comparison and checks the failed flag on the
// way. The candidate and filter tests at the end touch no disk and work on paths and strings
// alone.
struct Listed {
    std::string path;
    std::uint64_t size;
    friend bool operator==(const Listed&, const Listed&) = default;
};

// Listed has no failed flag, so it is checked here, before it is dropped. It has to be EXPECT:
// gtest's ASSERT macros return without a value and do not compile in a function that returns one.
std::vector<Listed> listed(const std::vector<ModelFile>& files) {
    std::vector<Listed> out;
    for (const ModelFile& f : files) {
        EXPECT_FALSE(f.failed) << f.path;
        out.push_back({f.path, f.size});
    }
    return out;
}

// gtest finds this printer by argument-dependent lookup, so it must stay in the namespace of
// Listed. Without it a mismatch would print raw bytes.
void PrintTo(const Listed& l, std::ostream* os) {
    *os << l.path << " (" << l.size << " B)";
}

// Opens the folder instead of reading its permission bits, because the bits alone do not tell what
// the current user may do.
bool can_list(const fs::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    ::closedir(dir);
    return true;
}

class ModelScan : public ::testing::Test {
  protected:
    test::TempDir dir{"models"};
    fs::path root() const { return dir.path(); }
};

TEST_F(ModelScan, ListsEveryGlbBelowTheFolderSortedByteWiseWithItsSize) {
    dir.write("a.glb", "aaa");
    dir.write("B.GLB", "bbbbb");
    dir.write("sub/c.Glb", "c");
    dir.write("sub/deep/d.glb", "dddddddddd");
    dir.write("suggested/sword.glb", "ssssssss");
    dir.write("notes.txt", "not a model");
    dir.write("model.glbx", "longer extension");
    dir.write("model.gl", "shorter extension");
    dir.write(".glb", "a hidden name without extension");
    // On a POSIX system the backslash is an ordinary character, so this is one file inside sub.
    // The list shows it with a forward slash, and its content is two characters long.
    dir.write("sub/back\\slash.glb", "\\\\");
    // The lone byte cannot appear in UTF-8 text, so the listed path carries the replacement
    // character U+FFFD (EF BF BD) in its place.
    dir.write("odd\xff.glb", "odd name"); // not UTF-8
    fs::create_directories(root() / "empty" / "deeper");
    fs::create_directories(root() / "folder.glb"); // a folder is never listed, whatever its name

    // Byte order puts capitals before small letters, so B.GLB (0x42) comes ahead of a.glb (0x61).
    // The extension matches in any case, and the path keeps the case it has on disk.
    EXPECT_EQ(listed(scan_model_folder(root())), (std::vector<Listed>{
                                                     {"B.GLB", 5},
                                                     {"a.glb", 3},
                                                     {"odd\xEF\xBF\xBD.glb", 8},
                                                     {"sub/back/slash.glb", 2},
                                                     {"sub/c.Glb", 1},
                                                     {"sub/deep/d.glb", 10},
                                                     {"suggested/sword.glb", 8},
                                                 }));
}

TEST_F(ModelScan, LinksAreNeitherFollowedNorListedSoALoopEnds) {
    dir.write("a.glb", "aaaa");
    dir.write("sub/b.glb", "bb");
    fs::create_directory_symlink(".", root() / "self");        // a loop onto itself
    fs::create_directory_symlink("..", root() / "sub" / "up"); // a loop through the parent
    fs::create_directory_symlink(root(), root() / "sub" / "absolute");
    fs::create_symlink("a.glb", root() / "alias.glb");   // a link to a model
    fs::create_symlink("gone.glb", root() / "dead.glb"); // a dangling link

    // A followed link would add paths such as self/a.glb or sub/up/a.glb, and a listed one would
    // add alias.glb.
    EXPECT_EQ(listed(scan_model_folder(root())), (std::vector<Listed>{{"a.glb", 4}, {"sub/b.glb", 2}}));
}

TEST_F(ModelScan, AnUnreadableFileIsListedWithItsSizeAndAClosedFolderNeverStopsTheScan) {
    dir.write("locked.glb", "1234567");
    dir.write("closed/hidden.glb", "hh");
    dir.write("open/seen.glb", "s");
    // Permissions go last: an ordinary user could not write hidden.glb into a folder that is
    // already closed.
    fs::permissions(root() / "locked.glb", fs::perms::none);
    fs::permissions(root() / "closed", fs::perms::none);

    // Reading the size needs no read permission. Whether the closed folder can be listed depends
    // on who runs the test (an administrator can); either way the rest is found.
    std::vector<Listed> expected{{"locked.glb", 7}, {"open/seen.glb", 1}};
    if (can_list(root() / "closed")) {
        // Inserted at the front because the comparison is ordered and "closed" sorts before
        // "locked" and "open".
        expected.insert(expected.begin(), Listed{"closed/hidden.glb", 2});
    }
    EXPECT_EQ(listed(scan_model_folder(root())), expected);
}

TEST_F(ModelScan, TheFirstExistingCandidateFolderIsScanned) {
    dir.write("second/models/two.glb", "22");
    dir.write("third/models/three.glb", "333");
    dir.write("first", "a file, not a folder");
    ModelBrowser browser;
    browser.files.push_back({"stale.glb", 1});
    // The plain file and the missing path are both passed over, and the search ends at
    // second/models, so three.glb is not merged in. The stale entry shows that the list is
    // replaced, not appended to.
    scan_model_dir(browser,
                   {root() / "first", root() / "missing", root() / "second/models", root() / "third/models"});
    EXPECT_FALSE(browser.dir_missing);
    EXPECT_EQ(listed(browser.files), (std::vector<Listed>{{"two.glb", 2}}));

    // The same browser is used again, so two.glb is now the stale entry and dir_missing has to
    // turn from false to true.
    scan_model_dir(browser, {root() / "missing", root() / "first"});
    EXPECT_TRUE(browser.dir_missing);
    EXPECT_TRUE(browser.files.empty()) << "a scan that finds no folder leaves no stale files";
}

TEST(ModelDirCandidates, BesideTheExecutableThenTheSourceTreeThenTheCurrentFolder) {
    // Paths compare by their text, so the ".." parts must come back unresolved.
    EXPECT_EQ(
        model_dir_candidates("/opt/game/bin"),
        (std::vector<fs::path>{"/opt/game/bin/assets/models", "/opt/game/bin/../../client/assets/models",
                               "client/assets/models", "assets/models"}));
    // Without the executable's path the first two are relative to the current folder.
    EXPECT_EQ(model_dir_candidates({}), (std::vector<fs::path>{"assets/models", "../../client/assets/models",
                                                               "client/assets/models", "assets/models"}));
}

TEST(ModelFilter, MatchesAnywhereInThePathIgnoringAsciiCase) {
    struct Case {
        const char* path;
        const char* filter;
        bool matches;
    };
    const Case cases[] = {
        {"knight.glb", "KNIGHT", true},
        {"Gear/Knight_Helm.glb", "knight", true},
        {"knight.glb", "", true},
        {"knight.glb", "dragon", false},
        {"suggested/axe.glb", "D/A", true},
        {"ÄXE.glb", "äxe", false}, // only ASCII folds
        {"knight.glb", "knight.glb.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " / " + c.filter);
        // The filter is lowered before the call while the path goes in as written, so folding the
        // path is the matcher's part. "D/A" becomes "d/a" and is found across the slash of
        // suggested/axe.glb.
        EXPECT_EQ(model_matches_filter(c.path, ascii_lower(c.filter)), c.matches);
    }
}

} // namespace
} // namespace velmora::client
