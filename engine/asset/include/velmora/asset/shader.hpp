#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

enum class ShaderStage : std::uint8_t { Vertex, Fragment };

// A GLSL shader file from the asset folder as SPIR-V (compiled at build time, or when loaded if
// the build did not). Files ending in ".vert" are vertex shaders; every other file is a fragment
// shader.
struct Shader {
    ShaderStage stage = ShaderStage::Fragment;
    std::string source; // the GLSL text when compiled at load time; empty when read as SPIR-V
    std::vector<std::uint32_t> spirv;
};

} // namespace velmora
