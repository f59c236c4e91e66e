#pragma once

#include <velmora/asset/gltf.hpp>
#include <velmora/asset/image.hpp>
#include <velmora/asset/shader.hpp>
#include <velmora/base/result.hpp>

#include <cstdint>
#include <span>
#include <string_view>

namespace velmora::asset {

// Decoders from file bytes. They run on the loader threads, never throw, and check every
// offset, count and index in the file before using it.
[[nodiscard]] base::Result<GltfDocument> decode_glb(std::span<const std::uint8_t> bytes);
[[nodiscard]] base::Result<Image> decode_png(std::span<const std::uint8_t> bytes,
                                             const ImageSettings& settings);
[[nodiscard]] base::Result<Shader> compile_shader(std::string_view source, ShaderStage stage,
                                                  std::string_view name);
// A SPIR-V module compiled at build time, in the machine's byte order (as glslc writes it).
[[nodiscard]] base::Result<Shader> decode_spirv(std::span<const std::uint8_t> bytes, ShaderStage stage);

// Largest texture side accepted, and largest file read, so a broken file cannot make the
// loader allocate without bound. A 4096 x 4096 texture is 64 MiB of pixels, far above anything
// the game draws; larger ones would take gigabytes with their upload copies and mip levels.
inline constexpr std::uint32_t max_image_side = 4096;
inline constexpr std::uint64_t max_file_bytes = 256ull * 1024 * 1024;

} // namespace velmora::asset
