#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

enum class AddressMode : std::uint8_t { ClampToEdge, Repeat, MirrorRepeat };
enum class FilterMode : std::uint8_t { Nearest, Linear };

// How a texture is sampled. The default: clamped, nearest filtering, levels of detail 0 to 32.
struct SamplerSettings {
    AddressMode address_u = AddressMode::ClampToEdge;
    AddressMode address_v = AddressMode::ClampToEdge;
    AddressMode address_w = AddressMode::ClampToEdge;
    FilterMode mag_filter = FilterMode::Nearest;
    FilterMode min_filter = FilterMode::Nearest;
    FilterMode mipmap_filter = FilterMode::Nearest;
    float lod_min = 0.0f;
    float lod_max = 32.0f;

    // The default with u and v repeating (textures whose coordinates run past 1).
    [[nodiscard]] static SamplerSettings repeating() {
        SamplerSettings s;
        s.address_u = AddressMode::Repeat;
        s.address_v = AddressMode::Repeat;
        return s;
    }
    friend bool operator==(const SamplerSettings&, const SamplerSettings&) = default;
};

struct ImageSettings {
    bool srgb = true;     // colour textures; false for data (normal maps, masks)
    bool mipmaps = false; // build a full mip chain when uploading
    SamplerSettings sampler;
    friend bool operator==(const ImageSettings&, const ImageSettings&) = default;
};

// Decoded RGBA8 pixels, rows top to bottom.
struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba8;
    ImageSettings settings;
};

} // namespace velmora
