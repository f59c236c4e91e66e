/*
 * Checks the settings record through its whole life: parsing text, writing text, and loading and
 * saving the file. The parser tests run from two tables, one of accepted texts and one of refused
 * ones, through a single parameterised test. The file tests each work in their own temporary
 * folder and mostly save, then load back, then look at what else is on disk. Together they pin
 * down that a save either takes effect completely or leaves the old settings usable, and that
 * links and permissions survive it.
 */
#include "options/options.hpp"
#include "temp_dir.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::client {
namespace {

using test::TempDir;

// The last two arguments default to the values a record has when its text leaves out remember_name
// and saved_name.
Options make(bool fullscreen, bool vsync, std::uint32_t limit, bool remember = false, std::string name = {}) {
    return Options{fullscreen, vsync, limit, remember, std::move(name)};
}

// One row of the tables below; an expected value of nullopt means the text must be refused.
struct ParseCase {
    const char* label;
    std::string text;
    std::optional<Options> expected;
};

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so "limit 0"
// becomes "limit_0". Names must also be unique within a suite: two labels that differ only in
// punctuation would clash.
std::string test_name(const char* label) {
    std::string name;
    for (const char* c = label; *c != '\0'; ++c) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        name.push_back(std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
    }
    return name;
}

class ParseOptions : public ::testing::TestWithParam<ParseCase> {};

// The label and text are printed on failure, since the test name shows the label only in its
// altered form.
TEST_P(ParseOptions, GivesTheRecordOrNothing) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(parse_options(c.text), c.expected) << c.label << ": " << c.text;
}

// The record and its text belong together: a change to one needs the same change in the other, as
// several rows build on both.
const Options kFull = make(true, true, 60, true, "bob");
const std::string kFullText =
    R"({"fullscreen": true, "vsync": true, "frame_limit": 60, "remember_name": true, "saved_name": "bob"})";

INSTANTIATE_TEST_SUITE_P(
    Valid, ParseOptions,
    ::testing::Values(
        ParseCase{"all five", kFullText, kFull},
        ParseCase{"only the three required", R"({"fullscreen":true,"vsync":true,"frame_limit":60})",
                  make(true, true, 60)},
        ParseCase{"members in another order",
                  R"({"frame_limit":1,"saved_name":"x","vsync":false,"fullscreen":true})",
                  make(true, false, 1, false, "x")},
        ParseCase{"JSON white space around", " \t\r\n" + kFullText + "\n\r\t ", kFull},
        ParseCase{"extra member of any kind ignored",
                  R"({"volume":[1,{"a":null,"b":[true]}],"fullscreen":false,"vsync":true,"frame_limit":240})",
                  make(false, true, 240)},
        ParseCase{"limit 0", R"({"fullscreen":false,"vsync":false,"frame_limit":0})", make(false, false, 0)},
        ParseCase{"largest limit", R"({"fullscreen":false,"vsync":false,"frame_limit":4294967295})",
                  make(false, false, 4294967295u)},
        ParseCase{"escapes in the name",
                  R"({"fullscreen":false,"vsync":false,"frame_limit":1,"saved_name":"a\"b\\c\u00e9"})",
                  make(false, false, 1, false, "a\"b\\c\xc3\xa9")},
        ParseCase{"array of three", "[true,false,60]", make(true, false, 60)},
        ParseCase{"array of five", R"([true,false,60,true,"bob"])", make(true, false, 60, true, "bob")}),
    [](const auto& info) { return test_name(info.param.label); });

// One bad member refuses the whole text; there is no partly read record. The limit has to be
// written as a plain integer: 240.0 and 2e2 are refused although their values are whole, and
// 4294967296 is one more than 32 bits hold. An unknown key is ignored once but refused when
// repeated, and nothing except white space may follow the closing brace.
INSTANTIATE_TEST_SUITE_P(
    Invalid, ParseOptions,
    ::testing::Values(
        ParseCase{"empty text", "", std::nullopt}, ParseCase{"null", "null", std::nullopt},
        ParseCase{"a number", "240", std::nullopt}, ParseCase{"a string", R"("x")", std::nullopt},
        ParseCase{"vsync missing", R"({"fullscreen":true,"frame_limit":60})", std::nullopt},
        ParseCase{"fullscreen missing", R"({"vsync":true,"frame_limit":60})", std::nullopt},
        ParseCase{"limit missing", R"({"fullscreen":true,"vsync":true})", std::nullopt},
        ParseCase{"key case differs", R"({"Fullscreen":true,"vsync":true,"frame_limit":60})", std::nullopt},
        ParseCase{"negative limit", R"({"fullscreen":true,"vsync":true,"frame_limit":-1})", std::nullopt},
        ParseCase{"fractional limit", R"({"fullscreen":true,"vsync":true,"frame_limit":60.5})", std::nullopt},
        ParseCase{"limit with a fraction part", R"({"fullscreen":true,"vsync":true,"frame_limit":240.0})",
                  std::nullopt},
        ParseCase{"limit in exponent form", R"({"fullscreen":true,"vsync":true,"frame_limit":2e2})",
                  std::nullopt},
        ParseCase{"limit above 32 bits", R"({"fullscreen":true,"vsync":true,"frame_limit":4294967296})",
                  std::nullopt},
        ParseCase{"limit as a string", R"({"fullscreen":true,"vsync":true,"frame_limit":"60"})",
                  std::nullopt},
        ParseCase{"flag as a number", R"({"fullscreen":1,"vsync":true,"frame_limit":60})", std::nullopt},
        ParseCase{"flag as a string", R"({"fullscreen":"true","vsync":true,"frame_limit":60})", std::nullopt},
        ParseCase{"flag null", R"({"fullscreen":null,"vsync":true,"frame_limit":60})", std::nullopt},
        ParseCase{"remember_name as text",
                  R"({"fullscreen":true,"vsync":true,"frame_limit":60,"remember_name":"yes"})", std::nullopt},
        ParseCase{"saved_name null", R"({"fullscreen":true,"vsync":true,"frame_limit":60,"saved_name":null})",
                  std::nullopt},
        ParseCase{"saved_name a number",
                  R"({"fullscreen":true,"vsync":true,"frame_limit":60,"saved_name":5})", std::nullopt},
        ParseCase{"flag as an object", R"({"fullscreen":{},"vsync":true,"frame_limit":60})", std::nullopt},
        ParseCase{"known key twice", R"({"fullscreen":true,"fullscreen":true,"vsync":true,"frame_limit":60})",
                  std::nullopt},
        ParseCase{"unknown key twice", R"({"a":1,"a":1,"fullscreen":true,"vsync":true,"frame_limit":60})",
                  std::nullopt},
        ParseCase{"a second object after the first", kFullText + kFullText, std::nullopt},
        ParseCase{"text after the object", kFullText + " x", std::nullopt},
        ParseCase{"a comma after the object", kFullText + ",", std::nullopt},
        ParseCase{"a comment", "// settings\n" + kFullText, std::nullopt},
        ParseCase{"trailing comma inside", R"({"fullscreen":true,"vsync":true,"frame_limit":60,})",
                  std::nullopt},
        ParseCase{"cut short", R"({"fullscreen":true,"vsync":true,"frame_li)", std::nullopt},
        ParseCase{"array of two", "[true,false]", std::nullopt},
        ParseCase{"array of six", R"([true,false,60,true,"bob",1])", std::nullopt},
        ParseCase{"array with a wrong type", "[true,60,false]", std::nullopt},
        ParseCase{"array with a nested array", "[[true],false,60]", std::nullopt},
        ParseCase{"invalid UTF-8 in a string",
                  "{\"fullscreen\":true,\"vsync\":true,\"frame_limit\":60,\"saved_name\":\"\xff\"}",
                  std::nullopt},
        ParseCase{"invalid UTF-8 outside strings", kFullText + "\xff", std::nullopt}),
    [](const auto& info) { return test_name(info.param.label); });

// Compares the exact text, so member order, the two-space indent and the lack of a final newline
// are all fixed here. It also pins the default values, among them a frame limit of 240.
TEST(OptionsFile, DefaultsAreWrittenInTheDocumentedLayout) {
    EXPECT_EQ(options_json(Options{}), "{\n"
                                       "  \"fullscreen\": false,\n"
                                       "  \"vsync\": false,\n"
                                       "  \"frame_limit\": 240,\n"
                                       "  \"remember_name\": false,\n"
                                       "  \"saved_name\": \"\"\n"
                                       "}");
    // The quote, the backslash and the line break in the name must each be escaped, or the text
    // would no longer be valid JSON.
    EXPECT_EQ(options_json(make(true, true, 7, true, "a\"b\\c\n")), "{\n"
                                                                    "  \"fullscreen\": true,\n"
                                                                    "  \"vsync\": true,\n"
                                                                    "  \"frame_limit\": 7,\n"
                                                                    "  \"remember_name\": true,\n"
                                                                    "  \"saved_name\": \"a\\\"b\\\\c\\n\"\n"
                                                                    "}");
}

// The stray byte ff is written as the replacement character U+FFFD, in UTF-8 ef bf bd. Written raw
// it would make the parser refuse the whole file, and the other settings would be lost with the
// name.
TEST(OptionsFile, NameWithInvalidUtf8IsWrittenWithoutFailing) {
    const std::string text = options_json(make(false, false, 1, true, "a\xff"));
    EXPECT_EQ(parse_options(text), make(false, false, 1, true, "a\xef\xbf\xbd"));
}

TEST(OptionsFile, MissingOrInvalidFileLoadsDefaults) {
    TempDir dir;
    EXPECT_EQ(load_options(dir.path() / "options.json").options, Options{});
    // Without vsync the text is refused, so even the valid fullscreen value must not reach the
    // result.
    test::write_file(dir.path() / "options.json", R"({"fullscreen":true,"frame_limit":60})");
    EXPECT_EQ(load_options(dir.path() / "options.json").options, Options{});
}

TEST(OptionsFile, SavedSettingsLoadBackAndLeaveNoTemporaryFile) {
    TempDir dir;
    const auto file = dir.path() / "options.json";
    // Not a valid settings text, so the load below can only succeed if the save replaced it.
    test::write_file(file, "old");
    const Options saved = make(true, false, 144, true, "quote\" and \\ backslash");
    ASSERT_TRUE(save_options(saved, file));
    EXPECT_EQ(load_options(file).options, saved);
    // The save goes through a file of this name beside the target; after success it must be gone.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "options.json.tmp"));
}

TEST(OptionsFile, FailedSaveLeavesTheOldFileWhole) {
    TempDir dir;
    const auto file = dir.path() / "options.json";
    const Options old = make(true, true, 30);
    ASSERT_TRUE(save_options(old, file));
    // The temporary file cannot be created: a folder is in its place.
    std::filesystem::create_directory(dir.path() / "options.json.tmp");
    // The save has to fail before it touches the settings file, which is why the old record still
    // loads.
    EXPECT_FALSE(save_options(make(false, false, 1), file));
    EXPECT_EQ(load_options(file).options, old);
}

// A leftover temporary file must neither be taken for the settings on load nor get in the way of
// the next save.
TEST(OptionsFile, LeftoverOfAnInterruptedSaveDoesNotMatter) {
    struct Case {
        const char* name;
        std::string leftover;
    };
    // The leftover of a save with a long name, cut short: longer than the save that follows.
    const std::string long_leftover =
        options_json(make(true, false, 4000000000u, true, std::string(300, 'w'))).substr(0, 280);
    // The 280 characters of the long leftover end inside its name of 300 letters. The save that
    // follows writes about 110, so writing over the leftover without emptying it first would leave
    // a tail of letters.
    const Case cases[] = {
        {"shorter than the new save", "{\n  \"fullscreen\": tr"},
        {"longer than the new save", long_leftover},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto file = dir.path() / "options.json";
        const Options old = make(false, true, 90);
        ASSERT_TRUE(save_options(old, file));
        test::write_file(dir.path() / "options.json.tmp", c.leftover);
        // Loading looks only at the settings file itself, so the leftover changes nothing yet.
        EXPECT_EQ(load_options(file).options, old);
        const Options next = make(true, true, 75, true, "ann");
        ASSERT_TRUE(save_options(next, file));
        EXPECT_EQ(load_options(file).options, next);
        // Nothing of the leftover may stay behind the new text.
        EXPECT_EQ(test::read_file(file), options_json(next));
    }
}

namespace fs = std::filesystem;

// Does not follow links: for a link this gives the link's own permissions, not its target's.
fs::perms permissions_of(const fs::path& file) {
    return fs::symlink_status(file).permissions();
}

// On POSIX systems, replacing a file by renaming needs write permission on the folder, not on the
// file. A read-only settings file is therefore respected only if the save checks for it, and that
// is what this test holds in place.
TEST(OptionsFile, ReadOnlyFileIsLeftAlone) {
    TempDir dir;
    const auto file = dir.path() / "options.json";
    const Options old = make(true, false, 50, true, "kept");
    ASSERT_TRUE(save_options(old, file));
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    EXPECT_FALSE(save_options(make(false, true, 120), file));
    EXPECT_EQ(load_options(file).options, old);
    EXPECT_EQ(permissions_of(file), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The refusal must not leave a half-finished save behind either.
    EXPECT_FALSE(fs::exists(dir.path() / "options.json.tmp"));
}

TEST(OptionsFile, SaveKeepsTheFilesPermissions) {
    TempDir dir;
    const auto file = dir.path() / "options.json";
    test::write_file(file, "old");
    // Narrower than a newly created file usually gets, so a save that puts a new file in place has
    // to carry the permissions over.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(save_options(make(true, true, 33), file));
    EXPECT_EQ(load_options(file).options, make(true, true, 33));
    EXPECT_EQ(permissions_of(file), fs::perms::owner_read | fs::perms::owner_write);
}

// One arrangement of links. A destination starting with "@/" stands for an absolute path inside
// the temporary folder, which is not known until the test runs.
struct LinkCase {
    const char* label;
    // Links made in order, each as (link name, where it points), inside the temporary folder;
    // the first one is the settings file the save is given.
    std::vector<std::pair<std::string, std::string>> links;
    std::string target; // the regular file the chain ends at, inside the temporary folder
};

// Saving through a link must change the file at the end of the chain and leave the links as they
// are. Replacing the link itself by a regular file would still load back correctly, so the test
// looks at the links and the target separately.
TEST(OptionsFile, SymbolicLinkIsWrittenThroughToItsTarget) {
    const LinkCase cases[] = {
        {"relative link", {{"options.json", "profile/settings.json"}}, "profile/settings.json"},
        {"link into a sibling folder", {{"game/options.json", "../shared/opts.json"}}, "shared/opts.json"},
        {"chain of two links",
         {{"options.json", "middle.json"}, {"middle.json", "real/final.json"}},
         "real/final.json"},
        {"absolute link", {{"options.json", "@/abs/target.json"}}, "abs/target.json"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const Options old = make(false, false, 10, true, "old");
        const fs::path target = dir.path() / c.target;
        fs::create_directories(target.parent_path());
        // Written by its real path before any link exists, so the later save meets an existing
        // target.
        ASSERT_TRUE(save_options(old, target));
        for (const auto& [name, points_to] : c.links) {
            const fs::path link = dir.path() / name;
            fs::create_directories(link.parent_path());
            // Drops the two characters "@/" before joining: "@/abs/target.json" becomes
            // abs/target.json inside the folder. Other destinations stay relative and are resolved
            // from the folder of the link, so "../shared/opts.json" in game leads to
            // shared/opts.json.
            const std::string destination =
                points_to.starts_with('@') ? (dir.path() / points_to.substr(2)).string() : points_to;
            fs::create_symlink(destination, link);
        }
        const fs::path file = dir.path() / c.links.front().first;
        // Only the first hop, even in a chain; it is compared after the save to show that the link
        // was not redirected.
        const fs::path first_destination = fs::read_symlink(file);

        const Options next = make(true, true, 144, false, "new");
        ASSERT_TRUE(save_options(next, file));
        EXPECT_TRUE(fs::is_symlink(file));
        EXPECT_EQ(fs::read_symlink(file), first_destination);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        // Read by both paths: the target must hold the new record, and the chain must still lead
        // to it.
        EXPECT_EQ(load_options(target).options, next);
        EXPECT_EQ(load_options(file).options, next);
        // The += appends to the file name, where / would add a path component. Both places are
        // checked because a temporary file could be left beside the link or beside the target.
        EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(file) += ".tmp")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(target) += ".tmp")));
    }
}

// A link whose target does not exist yet is no error for a save: the target is created and the
// link stays.
TEST(OptionsFile, DanglingLinkGetsItsTargetCreated) {
    TempDir dir;
    const auto file = dir.path() / "options.json";
    fs::create_symlink("not-yet.json", file);
    ASSERT_TRUE(save_options(make(true, false, 75), file));
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(load_options(dir.path() / "not-yet.json").options, make(true, false, 75));
}

// A missing target file is created, but a missing folder is not. The save reports failure, and
// neither the folder nor a regular file in place of the link may appear.
TEST(OptionsFile, LinkIntoAMissingFolderFailsAndStaysALink) {
    TempDir dir;
    const auto file = dir.path() / "options.json";
    fs::create_symlink("gone/options.json", file);
    EXPECT_FALSE(save_options(make(true, false, 75), file));
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), "gone/options.json");
    EXPECT_FALSE(fs::exists(dir.path() / "gone"));
}

// Following these links never reaches a file, so the save has to give up and return false, and a
// load has to fall back to the defaults. The loops are one link to itself and two links to each
// other.
TEST(OptionsFile, LoopingLinksFailWithoutHarm) {
    const std::vector<std::pair<std::string, std::string>> loops[] = {
        {{"options.json", "options.json"}},
        {{"options.json", "other.json"}, {"other.json", "options.json"}},
    };
    for (const auto& loop : loops) {
        SCOPED_TRACE(loop.size());
        TempDir dir;
        for (const auto& [name, points_to] : loop) {
            // A link can be made before its destination exists, which is what lets the first of
            // the two be created.
            fs::create_symlink(points_to, dir.path() / name);
        }
        EXPECT_FALSE(save_options(make(true, true, 5), dir.path() / "options.json"));
        EXPECT_EQ(load_options(dir.path() / "options.json").options, Options{});
        // Counting the entries and checking that each is still a link shows that the failed save
        // neither added a file nor replaced a link.
        std::size_t entries = 0;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            ++entries;
            EXPECT_TRUE(entry.is_symlink()) << entry.path();
        }
        EXPECT_EQ(entries, loop.size()); // no temporary file left behind
    }
}

} // namespace
} // namespace velmora::client
