/*
 * Takes images through the whole loading path: PNG bytes are encoded in memory, written into a
 * temporary directory, requested from an AssetServer rooted there, and looked at once wait_all
 * reports that loading has finished. Failures show in two places, the handle's state and the
 * captured "engine::asset" log, so the capture has to exist before the load is requested. Size
 * limits are tested with tiny files whose headers claim other dimensions, which spares the tests
 * from encoding large pictures.
 */
#include "log_capture.hpp"
#include "temp_dir.hpp"

#include <velmora/asset/asset_server.hpp>
#include <velmora/asset/loaders.hpp>

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <chrono>

namespace velmora {
namespace {

using namespace std::chrono_literals;

// `rgba` must hold at least w * h * 4 bytes: the writer gets a bare pointer and a row stride of w
// * 4, so it cannot notice a shorter vector.
std::string png(int w, int h, const std::vector<std::uint8_t>& rgba) {
    std::string out;
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            // Appending, rather than assigning, keeps the result right however many pieces the
            // writer delivers.
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
        },
        &out, w, h, 4, rgba.data(), w * 4);
    return out;
}

TEST(ImageLoad, DecodesPixelsAndKeepsSettings) {
    test::TempDir dir;
    // One opaque red pixel and one blue pixel with alpha 128. The partly transparent one would
    // come back changed if decoding dropped alpha or multiplied the colour by it.
    dir.write("textures/check.png", png(2, 1, {255, 0, 0, 255, 0, 0, 255, 128}));
    AssetServer server(dir.path());
    ImageSettings linear;
    linear.srgb = false;
    linear.mipmaps = true;
    linear.sampler.mag_filter = FilterMode::Linear;
    const Handle<Image> plain = server.load_image("textures/check.png");
    const Handle<Image> repeating =
        server.load_image("textures/check.png", {true, false, SamplerSettings::repeating()});
    const Handle<Image> data = server.load_image("textures/check.png", linear);
    // The same path with the same settings has to give an equal handle, even while the first load
    // may still be running.
    EXPECT_TRUE(plain == server.load_image("textures/check.png"));
    EXPECT_FALSE(plain == repeating); // other settings, other asset
    ASSERT_TRUE(server.wait_all(5s));
    // An ASSERT, because the checks below dereference get() on all three handles.
    ASSERT_TRUE(plain.is_loaded() && repeating.is_loaded() && data.is_loaded());

    const Image& img = *plain.get();
    EXPECT_EQ(img.width, 2u);
    EXPECT_EQ(img.height, 1u);
    EXPECT_EQ(img.rgba8, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
    EXPECT_TRUE(img.settings.srgb);
    EXPECT_EQ(img.settings.sampler, SamplerSettings{});
    EXPECT_EQ(img.settings.sampler.mag_filter, FilterMode::Nearest); // the loader's default
    EXPECT_EQ(repeating.get()->settings.sampler.address_u, AddressMode::Repeat);
    EXPECT_EQ(repeating.get()->settings.sampler.address_v, AddressMode::Repeat);
    // repeating() wraps u and v only; w stays clamped.
    EXPECT_EQ(repeating.get()->settings.sampler.address_w, AddressMode::ClampToEdge);
    EXPECT_FALSE(data.get()->settings.srgb);
    EXPECT_TRUE(data.get()->settings.mipmaps);
}

TEST(ImageLoad, BrokenAndHugeImagesFail) {
    std::string huge = png(1, 1, {1, 2, 3, 4});
    // IHDR width (big-endian, bytes 16..19) patched to 100000: refused before any pixel buffer
    // is allocated.
    huge[16] = 0;
    // 100000 is 0x000186A0, so the four bytes become 00 01 86 A0. The casts below are there
    // because 0x86 and 0xA0 do not fit a signed char.
    huge[17] = 0x01;
    huge[18] = static_cast<char>(0x86);
    huge[19] = static_cast<char>(0xA0);
    test::TempDir dir;
    dir.write("textures/huge.png", huge);
    dir.write("textures/text.png", "not an image");
    dir.write("textures/empty.png", "");
    AssetServer server(dir.path());
    for (const char* path :
         {"textures/huge.png", "textures/text.png", "textures/empty.png", "textures/none.png"}) {
        SCOPED_TRACE(path);
        // A new capture for each path, so the count below starts from zero and covers this load
        // alone.
        test::LogCapture log("engine::asset");
        const Handle<Image> image = server.load_image(path);
        ASSERT_TRUE(server.wait_all(5s));
        EXPECT_EQ(image.state(), LoadState::Failed);
        EXPECT_EQ(log.count_containing(path), 1u);
    }
    // Decoding the same bytes without a server must also return an error, so the refusal does not
    // depend on the file loading around it.
    EXPECT_FALSE(asset::decode_png(std::span<const std::uint8_t>(
                                       reinterpret_cast<const std::uint8_t*>(huge.data()), huge.size()),
                                   {})
                     .ok());
}

// A 1x1 PNG whose header claims `w` x `h`: the pixel data never matches, so only the size check
// can tell these apart from a decoding failure.
std::string png_claiming(std::uint32_t w, std::uint32_t h) {
    std::string bytes = png(1, 1, {1, 2, 3, 4});
    for (int i = 0; i < 4; ++i) { // IHDR width and height, big-endian, at bytes 16 and 20
        // The cast keeps the low eight bits of each shift. For w = 4097 (0x1001) the shifts by 24,
        // 16, 8 and 0 give the bytes 00 00 10 01.
        bytes[16 + i] = static_cast<char>(w >> (24 - 8 * i));
        bytes[20 + i] = static_cast<char>(h >> (24 - 8 * i));
    }
    return bytes;
}

TEST(ImageLoad, TexturesAboveTheLargestSizeAreRefusedWithALogLine) {
    struct Case {
        std::uint32_t w;
        std::uint32_t h;
        bool refused_for_size;
    };
    // The limit holds for each side, not for the area: 4097x16 is refused with only 65552 pixels,
    // while 4096x4096 passes the size check.
    const Case cases[] = {
        {8192, 8192, true}, {4097, 16, true}, {16, 4097, true}, {4096, 4096, false}, {4096, 1, false}};
    test::TempDir dir;
    AssetServer server(dir.path());
    for (const Case& c : cases) {
        const std::string name = "textures/big_" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
        SCOPED_TRACE(name);
        dir.write(name, png_claiming(c.w, c.h));
        test::LogCapture log("engine::asset");
        const Handle<Image> image = server.load_image(name);
        ASSERT_TRUE(server.wait_all(5s));
        EXPECT_EQ(image.state(), LoadState::Failed); // the pixels are missing in every case
        ASSERT_EQ(log.count_containing(name), 1u);
        const std::string refusal = "texture refused: its size " + std::to_string(c.w) + "x" +
                                    std::to_string(c.h) + " is above the largest accepted, 4096x4096";
        // Sizes within the limit fail too, but for another reason, so the absence of this message
        // is what proves that the size check let them through.
        EXPECT_EQ(log.count_containing(refusal), c.refused_for_size ? 1u : 0u)
            << ::testing::PrintToString(log.lines());
    }
}

} // namespace
} // namespace velmora
