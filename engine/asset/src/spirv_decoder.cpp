/*
 * Turns raw bytes into a SPIR-V shader: size check first, so reading word 0 is valid, then copy
 * and magic check.
 */
#include <velmora/asset/loaders.hpp>

#include <cstring>

namespace velmora::asset {

base::Result<Shader> decode_spirv(std::span<const std::uint8_t> bytes, ShaderStage stage) {
    constexpr std::uint32_t magic = 0x07230203;
    // The header alone is five words; a module with fewer bytes cannot be one.
    if (bytes.size() < 5 * sizeof(std::uint32_t) || bytes.size() % sizeof(std::uint32_t) != 0) {
        return base::Error{"not a SPIR-V module: " + std::to_string(bytes.size()) +
                           " bytes is no whole number of words past the header"};
    }
    Shader shader;
    shader.stage = stage;
    shader.spirv.resize(bytes.size() / sizeof(std::uint32_t));
    // Copying avoids reading words through a possibly misaligned byte pointer; byte order is kept,
    // so an opposite-endian module fails the magic check.
    std::memcpy(shader.spirv.data(), bytes.data(), bytes.size());
    if (shader.spirv[0] != magic) {
        return base::Error{"not a SPIR-V module: wrong magic number"};
    }
    return shader;
}

} // namespace velmora::asset
