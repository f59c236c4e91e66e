// Reading the side a loader's result does not hold stops the program with a message instead of
// reading memory that holds something else.
#include <velmora/asset/asset_path.hpp>
#include <velmora/asset/loaders.hpp>

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {
namespace {

// Encodes a single opaque pixel as a PNG in memory, for the test that needs a decode to succeed.
// The final 4 passed to the writer is the row stride in bytes.
std::vector<std::uint8_t> png_1x1() {
    const std::uint8_t rgba[4] = {10, 20, 30, 255};
    std::vector<std::uint8_t> out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* bytes = static_cast<std::uint8_t*>(data);
            static_cast<std::vector<std::uint8_t>*>(ctx)->insert(
                static_cast<std::vector<std::uint8_t>*>(ctx)->end(), bytes, bytes + size);
        },
        &out, 1, 1, 4, rgba, 4);
    return out;
}

TEST(LoaderResultDeathTest, ValueOfAFailedDecodeAborts) {
    const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'p', 'n', 'g'};
    const auto image = asset::decode_png(garbage, ImageSettings{});
    // Has to hold first: on a successful result value() is allowed, and the death checks below
    // would test nothing.
    ASSERT_FALSE(image.ok());
    EXPECT_NE(image.error().find("not a readable image"), std::string::npos) << image.error();
    // The statement runs in a child process, so the test goes on after the abort. The message is
    // matched as a regular expression, hence the escaped parentheses.
    EXPECT_DEATH((void)image.value(), "value\\(\\) of a Result that holds an error");
    // The arrow operator is a second way to the value and has to make the same check.
    EXPECT_DEATH((void)image->width, "value\\(\\) of a Result that holds an error");

    const auto path = AssetPath::parse("../outside.png");
    ASSERT_FALSE(path.ok());
    EXPECT_DEATH((void)path.value().file.size(), "value\\(\\) of a Result that holds an error");
}

TEST(LoaderResultDeathTest, ErrorOfASuccessfulDecodeAborts) {
    const auto image = asset::decode_png(png_1x1(), ImageSettings{});
    // The streamed error() is evaluated only if the assertion fails; on a successful result that
    // call would itself abort.
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(image.value().width, 1u);
    EXPECT_DEATH((void)image.error().size(), "error\\(\\) of a Result that holds a value");

    const auto path = AssetPath::parse("models/tree.glb#Scene2");
    ASSERT_TRUE(path.ok());
    EXPECT_EQ(path.value().file, "models/tree.glb");
    EXPECT_DEATH((void)path.error().size(), "error\\(\\) of a Result that holds a value");
}

} // namespace
} // namespace velmora
