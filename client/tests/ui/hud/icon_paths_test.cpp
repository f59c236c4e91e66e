// Icon files for HUD image nodes: each file is asked for once, made into a texture once, and a file
// that cannot be had is not asked for again.
#include "temp_dir.hpp"
#include "ui/hud/icon_paths.hpp"

#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace velmora::client {
namespace {

using namespace std::chrono_literals;

// Checks that the icon cache turns a path into a texture with one file request and at most one
// upload, however often it is asked. The first resolve starts the load and returns nothing; once
// the asset server has finished, later calls give the texture or stay empty. The tests write a
// tiny PNG to a temporary directory and pass in their own upload function, which counts its calls
// and decides whether they succeed.
std::string png_2x1() {
    const std::vector<std::uint8_t> rgba{255, 0, 0, 255, 0, 0, 255, 128};
    std::string out;
    // The encoder hands its bytes to the callback, which appends them to the string passed as
    // context. The final 8 is the row stride: 2 pixels of 4 bytes.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
        },
        &out, 2, 1, 4, rgba.data(), 8);
    return out;
}

TEST(IconCache, AFileIsRequestedAndUploadedOnceHoweverOftenItIsShown) {
    test::TempDir dir("icons");
    dir.write("textures/gui/Chest.png", png_2x1());
    AssetServer assets(dir.path());
    std::vector<std::uint32_t> uploaded_widths;
    const IconUpload upload = [&](const Image& image) -> std::optional<render::ImageHandle> {
        uploaded_widths.push_back(image.width);
        return render::ImageHandle{7, 3};
    };
    IconCache cache;
    EXPECT_FALSE(cache.resolve("textures/gui/Chest.png", assets, upload)) << "still loading";
    ASSERT_TRUE(assets.wait_all(5s));
    for (int i = 0; i < 3; ++i) {
        const auto texture = cache.resolve("textures/gui/Chest.png", assets, upload);
        ASSERT_TRUE(texture.has_value());
        EXPECT_EQ(*texture, (render::ImageHandle{7, 3}));
    }
    // One entry for three resolves means one upload, and its width of 2 shows that the decoded
    // picture was passed on.
    EXPECT_EQ(uploaded_widths, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(cache.requested(), 1u);
}

TEST(IconCache, AMissingFileOrARefusedUploadStaysWithoutAPicture) {
    test::TempDir dir("icons");
    dir.write("textures/items/Bread.png", png_2x1());
    AssetServer assets(dir.path());
    int uploads = 0;
    const IconUpload refuse = [&](const Image&) -> std::optional<render::ImageHandle> {
        ++uploads;
        return std::nullopt;
    };
    IconCache cache;
    (void)cache.resolve("textures/items/Nothing.png", assets, refuse);
    (void)cache.resolve("textures/items/Bread.png", assets, refuse);
    ASSERT_TRUE(assets.wait_all(5s));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(cache.resolve("textures/items/Nothing.png", assets, refuse));
        EXPECT_FALSE(cache.resolve("textures/items/Bread.png", assets, refuse));
    }
    // The single call is for Bread.png, as the absent file never yields an image to upload.
    EXPECT_EQ(uploads, 1) << "a refused upload is not tried every frame";
    EXPECT_EQ(assets.pending(), 0u) << "nothing asked for again";
    EXPECT_EQ(cache.requested(), 2u);
}

TEST(IconPathOfItem, IsTheItemsPictureFile) {
    EXPECT_EQ(item_icon_path("Fist01"), "textures/items/Fist01.png");
    EXPECT_EQ(item_icon_path("sword_08"), "textures/items/sword_08.png");
}

} // namespace
} // namespace velmora::client
