/*
 * Checks the lowest layer of the renderer on a real device: images, buffers, the texture store,
 * mip counts and PNG output. Most tests follow one path: create a resource, fill it or leave it
 * cleared, copy it back with read_pixels and compare the bytes. The tests that use GpuTest share
 * its context and also fail in TearDown if the validation layers reported anything, so even a
 * refused call must leave no message behind. The mip count test needs no device, and the last test
 * builds its own context because it provokes an error on purpose.
 */
#include "gpu_fixture.hpp"
#include "temp_dir.hpp"
#include "velmora/render/gpu_resources.hpp"
#include "velmora/render/readback.hpp"
#include "velmora/render/texture_store.hpp"

#include <filesystem>

using namespace velmora::render;

TEST_F(GpuTest, RenderTargetIsZeroFilledBgraSrgbAndReadable) {
    auto target = create_render_target(*ctx, 64, 32);
    ASSERT_TRUE(target.ok()) << target.error();
    EXPECT_EQ(target->format(), VK_FORMAT_B8G8R8A8_SRGB);
    // Other usage bits may be set too; the mask only demands that these three are among them.
    const VkImageUsageFlags want =
        VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    EXPECT_EQ(target->usage() & want, want);
    auto px = read_pixels(*ctx, target.value());
    ASSERT_TRUE(px.ok()) << px.error();
    EXPECT_EQ(px->width, 64u);
    EXPECT_EQ(px->height, 32u);
    for (uint8_t b : px->rgba)
        ASSERT_EQ(b, 0);
}

TEST_F(GpuTest, TextureUploadRoundTripsAndChannelOrderIsRgba) {
    // Red, green, blue and a fourth pixel of four different values: a swap of channels or of
    // pixels would change the bytes read back.
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40};
    ImageDesc desc;
    desc.width = 2;
    desc.height = 2;
    desc.usage =
        VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_SAMPLED_BIT;
    auto image = create_image(*ctx, desc);
    ASSERT_TRUE(image.ok());
    ASSERT_TRUE(upload_image(*ctx, image.value(), rgba).ok());
    auto px = read_pixels(*ctx, image.value());
    ASSERT_TRUE(px.ok()) << px.error();
    EXPECT_EQ(px->rgba, rgba);
}

TEST_F(GpuTest, ImagesShareMemoryBlocks) {
    std::vector<GpuImage> images;
    for (int i = 0; i < 20; ++i) {
        auto img = create_render_target(*ctx, 64, 64);
        ASSERT_TRUE(img.ok());
        images.push_back(std::move(img.value()));
    }
    std::vector<GpuBuffer> buffers;
    for (int i = 0; i < 20; ++i) {
        auto b = create_buffer(*ctx, 4096, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, MemoryUse::HostVisible);
        ASSERT_TRUE(b.ok());
        // Host-visible memory has to be mapped already when create_buffer returns.
        EXPECT_NE(b->memory.mapped(), nullptr);
        buffers.push_back(std::move(b.value()));
    }
    // Forty resources in at most two blocks: one allocation for each image or buffer would give
    // forty.
    EXPECT_LE(ctx->allocator().block_count(), 2u);
}

TEST_F(GpuTest, RefusesBadImageSizesAndPixelCounts) {
    EXPECT_FALSE(create_render_target(*ctx, 0, 16).ok());
    EXPECT_FALSE(create_render_target(*ctx, 16, kMaxImageSide + 1).ok());
    auto store = TextureStore::create(*ctx);
    ASSERT_TRUE(store.ok());
    // 2 x 2 pixels at 4 bytes each need 16 bytes; this holds 12.
    const std::vector<uint8_t> short_data(3 * 4);
    EXPECT_FALSE((*store)->create_texture(2, 2, short_data).ok());
}

TEST(MipLevels, FullChainEndsAtOnePixelOnTheLongerSide) {
    struct Case {
        uint32_t width, height, levels;
    };
    // The count is the number of halvings, rounded down, that take the longer side to 1, plus one.
    // For 5 x 300: 300, 150, 75, 37, 18, 9, 4, 2, 1 makes 9 levels. The shorter side adds none.
    for (const Case c : {Case{1, 1, 1}, Case{2, 1, 2}, Case{3, 3, 2}, Case{4, 4, 3}, Case{256, 16, 9},
                         Case{5, 300, 9}, Case{kMaxImageSide, 1, 14}})
        EXPECT_EQ(full_mip_levels(c.width, c.height), c.levels) << c.width << " x " << c.height;
}

TEST_F(GpuTest, RefusesMipChainsItCannotBuild) {
    ImageDesc desc;
    desc.width = 4;
    desc.height = 4;
    // Zero levels is no image, and 4 x 4 has only the levels 4, 2 and 1, so a fourth is one too
    // many.
    for (const uint32_t levels : {0u, 4u}) {
        desc.mip_levels = levels;
        EXPECT_FALSE(create_image(*ctx, desc).ok()) << levels << " levels";
    }
    // Three levels fit a 4 x 4 image, but its levels are built by blits, which read from the image.
    desc.mip_levels = 3;
    auto image = create_image(*ctx, desc);
    ASSERT_TRUE(image.ok()) << image.error();
    EXPECT_EQ(image->mip_levels(), 3u);
    const std::vector<uint8_t> rgba(4 * 4 * 4, 200);
    EXPECT_FALSE(upload_image(*ctx, image.value(), rgba).ok());
    EXPECT_EQ(image->layout(), VK_IMAGE_LAYOUT_UNDEFINED) << "nothing was recorded";

    // The same description with the read usage added; the upload then succeeds and leaves the
    // image ready for sampling.
    desc.usage |= VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    auto readable = create_image(*ctx, desc);
    ASSERT_TRUE(readable.ok()) << readable.error();
    ASSERT_TRUE(upload_image(*ctx, readable.value(), rgba).ok());
    EXPECT_EQ(readable->layout(), VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
}

TEST_F(GpuTest, StaleHandlesResolveToNothing) {
    auto store = TextureStore::create(*ctx);
    ASSERT_TRUE(store.ok());
    auto h = (*store)->create_render_target(8, 8);
    ASSERT_TRUE(h.ok());
    EXPECT_NE((*store)->get(h.value()), nullptr);
    (*store)->remove(h.value());
    EXPECT_EQ((*store)->get(h.value()), nullptr);
    // The descriptor lookup has to check the generation as well, or a stale handle could still be
    // bound for drawing.
    EXPECT_EQ((*store)->descriptor(h.value()), VK_NULL_HANDLE);
    auto again = (*store)->create_render_target(8, 8);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->index, h->index); // the slot is reused under a new generation
    // The old handle has the same index as the new one, so only the generation keeps it from
    // reaching the new image.
    EXPECT_EQ((*store)->get(h.value()), nullptr);
    // An index far past the slots in use must be caught before the slot is read.
    EXPECT_EQ((*store)->get(ImageHandle{9999, 1}), nullptr);
}

TEST_F(GpuTest, WritesPngFiles) {
    Pixels px;
    px.width = 4;
    px.height = 2;
    px.rgba.assign(4 * 2 * 4, 200);
    const velmora::test::TempDir dir;
    const auto path = dir.path() / "velmora_render_png_test.png";
    ASSERT_TRUE(write_png(path, px).ok());
    // The PNG signature alone takes 8 bytes, so a larger file holds more than the signature.
    EXPECT_GT(std::filesystem::file_size(path), 8u);
    std::filesystem::remove(path);
    EXPECT_FALSE(write_png("/nonexistent-dir/x.png", px).ok());
    // The folder still exists here, so the refusal comes from the empty pixels and not from the
    // path.
    EXPECT_FALSE(write_png(path, Pixels{}).ok());
}

// The zero-message checks above mean something only if a real mistake is reported.
TEST(Validation, MisuseIsReportedAsAnError) {
    // GpuTest would fail this test in TearDown for the very error it wants to see, so the context
    // is made by hand.
    ContextOptions options;
    options.validation = true;
    auto ctx = GpuContext::create(options);
    ASSERT_TRUE(ctx.ok()) << ctx.error();
    auto info = vk_info<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    info.size = 0; // not allowed
    info.usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    VkBuffer buffer = VK_NULL_HANDLE;
    // The driver may accept the bad size all the same; the buffer is then destroyed so that it
    // does not outlive the device.
    if (vkCreateBuffer((*ctx)->device(), &info, nullptr, &buffer) == VK_SUCCESS && buffer != VK_NULL_HANDLE)
        vkDestroyBuffer((*ctx)->device(), buffer, nullptr);
    EXPECT_GE((*ctx)->validation_report().errors, 1);
}
