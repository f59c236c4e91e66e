#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

enum class ShaderStage : std::uint8_t { Vertex, Fragment };

// A GLSL shader file from the asset folder, compiled to SPIR-V when loaded. Files ending in
// ".vert" are vertex shaders; every other file is a fragment shader.
struct Shader {
    ShaderStage stage = ShaderStage::Fragment;
    std::string source;
    std::vector<std::uint32_t> spirv;
};

} // namespace velmora
