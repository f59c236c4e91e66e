/*
 * Compiles GLSL source to SPIR-V for Vulkan 1.3 and returns it with its stage and source text, or
 * returns the compiler's messages as an error.
 */
#include <velmora/asset/loaders.hpp>

#include <shaderc/shaderc.hpp>

#include <string>

namespace velmora::asset {

base::Result<Shader> compile_shader(std::string_view source, ShaderStage stage, std::string_view name) {
    shaderc::Compiler compiler;
    shaderc::CompileOptions options;
    options.SetTargetEnvironment(shaderc_target_env_vulkan, shaderc_env_version_vulkan_1_3);
    // No optimisation: it would strip inputs a material shader declares but does not read, which
    // breaks interface matching with the engine's vertex stage.
    options.SetOptimizationLevel(shaderc_optimization_level_zero);
    // Any stage other than Vertex is compiled as a fragment shader.
    const shaderc_shader_kind kind =
        stage == ShaderStage::Vertex ? shaderc_glsl_vertex_shader : shaderc_glsl_fragment_shader;
    // A string_view need not end in a null character, which c_str() below requires for the name.
    // The copy of the source is also what the Shader gets.
    const std::string text(source);
    const std::string file(name);
    const shaderc::SpvCompilationResult result =
        compiler.CompileGlslToSpv(text.data(), text.size(), kind, file.c_str(), options);
    if (result.GetCompilationStatus() != shaderc_compilation_status_success) {
        std::string message = result.GetErrorMessage();
        while (!message.empty() && message.back() == '\n') {
            message.pop_back();
        }
        return base::Error{"shader does not compile: " + message};
    }
    // Filled only after the status check, so a failed compilation never yields a Shader.
    Shader shader;
    shader.stage = stage;
    shader.source = text;
    shader.spirv.assign(result.cbegin(), result.cend());
    return shader;
}

} // namespace velmora::asset
