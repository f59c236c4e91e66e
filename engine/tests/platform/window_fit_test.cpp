/*
 * Checks how a wanted window size is fitted between a minimum and the display's usable area, using
 * a table of cases.
 */
#include <velmora/platform/window.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

TEST(WindowFit, StaysWithinTheUsableAreaAndAboveTheMinimum) {
    struct Case {
        const char* what;
        WindowExtent wanted, minimum, usable, opened;
    };
    // The usable area caps each side first, then the minimum raises it: on the small display 1920
    // drops to 1024 and rises to 1070. A zero on either side of the usable area turns the cap off
    // for both.
    const std::vector<Case> cases{
        {"fits as asked", {1920, 1080}, {1070, 602}, {2560, 1400}, {1920, 1080}},
        {"clamped to the usable area", {1920, 1080}, {1070, 602}, {1280, 720}, {1280, 720}},
        {"only the side that does not fit", {1920, 1080}, {0, 0}, {2560, 1040}, {1920, 1040}},
        {"the minimum wins over a small display", {1920, 1080}, {1070, 602}, {1024, 560}, {1070, 602}},
        {"a request below the minimum grows", {800, 500}, {1070, 602}, {2560, 1400}, {1070, 602}},
        {"unknown usable area limits nothing", {1920, 1080}, {1070, 602}, {0, 0}, {1920, 1080}},
        {"half-known usable area limits nothing", {1920, 1080}, {0, 0}, {1280, 0}, {1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowExtent opened = fit_window_size(c.wanted, c.minimum, c.usable);
        EXPECT_EQ(opened.width, c.opened.width);
        EXPECT_EQ(opened.height, c.opened.height);
    }
}

} // namespace
} // namespace velmora
