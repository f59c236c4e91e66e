/*
 * Checks the functions that turn the text of developer switches into numbers, login details, a
 * camera offset or window flags. The tests pass the text in directly, with std::nullopt for a
 * switch that is not set, so they need no environment variables. What bad text leads to differs by
 * switch: an empty optional, zero, or a default value.
 */
#include "dev/dev_switches.hpp"
#include "env/env.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace velmora::client {
namespace {

TEST(StrictFloat, AcceptsPlainDecimalNumbersOnly) {
    struct Case {
        const char* text;
        std::optional<float> expected;
    };
    // An accepted number must use up the whole text, so surrounding blanks and trailing letters
    // are refused. 1e40 is well formed but beyond the largest float, about 3.4e38, and counts as
    // no number instead of becoming infinity.
    const Case cases[] = {
        {"2.5", 2.5f},
        {"0", 0.0f},
        {"-3", -3.0f},
        {"+4", 4.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1e1", 10.0f},
        {"1.5E-1", 0.15f},
        {"-0.25", -0.25f},
        // Not numbers:
        {"", {}},
        {" 2.5", {}},
        {"2.5 ", {}},
        {"2.5s", {}},
        {"nan", {}},
        {"NaN", {}},
        {"inf", {}},
        {"-inf", {}},
        {"infinity", {}},
        {"1e40", {}},
        {"-1e40", {}},
        {"0x10", {}},
        {"1,5", {}},
        {"+-1", {}},
        {"--1", {}},
        {"+", {}},
        {"-", {}},
        {".", {}},
        {"1e", {}},
        {"e5", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_strict_float(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(AutoLoginSwitch, SplitsIntoAtMostThreeParts) {
    struct Case {
        const char* text;
        std::optional<AutoLoginCredentials> expected;
    };
    // Only the first two colons split, so a third part such as "Hero:Two" keeps its own colon. An
    // empty password is accepted, but an empty name or text without a colon gives nothing.
    const Case cases[] = {
        {"ann:secret", AutoLoginCredentials{"ann", Password("secret"), ""}},
        {"ann:secret:Hero", AutoLoginCredentials{"ann", Password("secret"), "Hero"}},
        {"ann:secret:Hero:Two", AutoLoginCredentials{"ann", Password("secret"), "Hero:Two"}},
        {"ann:", AutoLoginCredentials{"ann", Password(""), ""}},
        {"ann::Hero", AutoLoginCredentials{"ann", Password(""), "Hero"}},
        {"ann", std::nullopt},
        {":secret", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_auto_login(c.text), c.expected) << c.text;
    }
}

TEST(AutoLoginSwitch, AddressDefaultsToTheLocalServer) {
    EXPECT_EQ(auto_login_addr(std::nullopt), "127.0.0.1:25000");
    EXPECT_EQ(auto_login_addr("example.org:4000"), "example.org:4000");
}

TEST(NumberSwitches, SecondsAreOffUnlessAStrictNumber) {
    // A switch that is not set and one that is malformed both come out as 0, which means off.
    EXPECT_EQ(seconds_switch(std::nullopt), 0.0f);
    EXPECT_EQ(seconds_switch("2.5"), 2.5f);
    EXPECT_EQ(seconds_switch(" 2.5"), 0.0f);
    EXPECT_EQ(seconds_switch("nan"), 0.0f);
    EXPECT_EQ(seconds_switch("3x"), 0.0f);
}

TEST(NumberSwitches, ZoomIsClamped) {
    // Numbers outside 0.2 to 1.8 are pulled to the nearer end. "-inf" is refused as a number
    // first, so it gives nothing rather than 0.2.
    EXPECT_EQ(zoom_switch("0.1"), 0.2f);
    EXPECT_EQ(zoom_switch("3"), 1.8f);
    EXPECT_EQ(zoom_switch("1.25"), 1.25f);
    EXPECT_EQ(zoom_switch("-inf"), std::nullopt);
    EXPECT_EQ(zoom_switch("wide"), std::nullopt);
    EXPECT_EQ(zoom_switch(std::nullopt), std::nullopt);
}

TEST(CameraOffsetSwitch, ThreeNumbersOrTheDefault) {
    struct Case {
        std::optional<std::string> text;
        Vec3 expected;
    };
    // Blanks around a piece are ignored, and pieces that are no number are dropped before
    // counting. "5, x, 10, 5" therefore has three numbers left and is used, while "5,10,5,5" has
    // four and falls back to the default.
    const Case cases[] = {
        {"5,10,5", {5, 10, 5}},
        {" 5 , 10 ,\t5 ", {5, 10, 5}},
        {"5, x, 10, 5", {5, 10, 5}}, // the piece that is no number is dropped
        {"5,10", kDefaultCameraOffset},
        {"5,10,5,5", kDefaultCameraOffset},
        {"5,nan,10,5", {5, 10, 5}},
        {"", kDefaultCameraOffset},
        {std::nullopt, kDefaultCameraOffset},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_camera_offset(c.text), c.expected) << c.text.value_or("<unset>");
    }
}

TEST(OpenSwitch, NamesWindowsSeparatedByCommas) {
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(parse_open_windows("inventory, player"), (OpenWindows{true, true, false}));
    EXPECT_EQ(parse_open_windows("admin"), (OpenWindows{false, false, true}));
    // Names are case-sensitive, and unknown or empty pieces are skipped without an error.
    EXPECT_EQ(parse_open_windows("Inventory,bag,,"), OpenWindows{});
}

} // namespace
} // namespace velmora::client
