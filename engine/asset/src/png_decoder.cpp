/*
 * Decodes an image in memory into an Image with four bytes per pixel. The header is read and its
 * size checked before the full decode, and failures come back as error texts.
 */
#include <velmora/asset/loaders.hpp>

#include <stb_image.h>

#include <cstring>
#include <limits>
#include <memory>

namespace velmora::asset {

base::Result<Image> decode_png(std::span<const std::uint8_t> bytes, const ImageSettings& settings) {
    // stb_image takes the length as an int, so a larger size could not be passed on intact.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return base::Error{"file too large"};
    }
    const int size = static_cast<int>(bytes.size());
    int w = 0;
    int h = 0;
    int channels = 0;
    // Check the header first: the pixel buffer is only allocated for accepted sizes.
    if (stbi_info_from_memory(bytes.data(), size, &w, &h, &channels) == 0) {
        return base::Error{std::string("not a readable image: ") + stbi_failure_reason()};
    }
    // This must precede the casts below, which would turn a negative side into a huge unsigned
    // one.
    if (w <= 0 || h <= 0) {
        return base::Error{"image has no pixels"};
    }
    if (static_cast<std::uint32_t>(w) > max_image_side || static_cast<std::uint32_t>(h) > max_image_side) {
        return base::Error{"texture refused: its size " + std::to_string(w) + "x" + std::to_string(h) +
                           " is above the largest accepted, " + std::to_string(max_image_side) + "x" +
                           std::to_string(max_image_side)};
    }
    // The 4 requests RGBA whatever the file holds; channels receives the file's own count and is
    // not used. The unique_ptr releases stb's buffer on each way out.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(bytes.data(), size, &w, &h, &channels, 4), stbi_image_free);
    if (!pixels) {
        return base::Error{std::string("cannot decode image: ") + stbi_failure_reason()};
    }
    Image image;
    image.width = static_cast<std::uint32_t>(w);
    image.height = static_cast<std::uint32_t>(h);
    image.settings = settings;
    // A 16x8 image takes 512 bytes. Starting the product in size_t keeps it from being computed in
    // 32 bits where size_t is wider.
    image.rgba8.resize(std::size_t{image.width} * image.height * 4);
    std::memcpy(image.rgba8.data(), pixels.get(), image.rgba8.size());
    return image;
}

} // namespace velmora::asset
