/*
 * Compiles small fragment shaders to SPIR-V at run time and asks spirv_reads_input_location which
 * input locations the modules declare. One test compares declared inputs with absent locations and
 * with an output; the other damages a compiled module and expects false for each broken form.
 */
#include "shader_inputs.hpp"

#include <velmora/asset/loaders.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using render::scene3d::spirv_reads_input_location;

// The declarations land between the version line and a fixed body that already takes output
// location 0. main reads none of the inputs, so the tests rely on unused declarations surviving
// compilation. A failed compile is recorded and yields an empty vector.
std::vector<std::uint32_t> fragment(const std::string& declarations) {
    const std::string source = "#version 450\n" + declarations + R"(
layout(location = 0) out vec4 out_color;
void main() { out_color = vec4(1.0); }
)";
    auto shader = asset::compile_shader(source, ShaderStage::Fragment, "probe.frag");
    EXPECT_TRUE(shader.ok()) << shader.error();
    return shader.ok() ? shader.value().spirv : std::vector<std::uint32_t>{};
}

TEST(ShaderInputs, FindsTheInputLocationsAFragmentShaderDeclares) {
    const auto reads_four =
        fragment("layout(location = 0) in vec3 a;\nlayout(location = 4) flat in uint b;\n");
    const auto reads_zero_to_three =
        fragment("layout(location = 0) in vec3 a;\nlayout(location = 1) in vec3 b;\n"
                 "layout(location = 2) in vec2 c;\nlayout(location = 3) in vec4 d;\n");
    const auto writes_four = fragment("layout(location = 4) out vec4 extra;\n");
    struct Case {
        const char* name;
        const std::vector<std::uint32_t>& spirv;
        std::uint32_t location;
        bool reads;
    };
    const Case cases[] = {
        {"declares 4", reads_four, 4, true},
        {"declares 0 as well", reads_four, 0, true},
        {"does not declare 5", reads_four, 5, false},
        {"locations 0 to 3 only", reads_zero_to_three, 4, false},
        {"location 3 of those", reads_zero_to_three, 3, true},
        {"an output at 4 is no input", writes_four, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty module would let the cases that expect false pass without testing anything.
        ASSERT_FALSE(c.spirv.empty());
        EXPECT_EQ(spirv_reads_input_location(c.spirv, c.location), c.reads);
    }
}

TEST(ShaderInputs, AMalformedModuleDeclaresNothing) {
    const auto good = fragment("layout(location = 4) flat in uint b;\n");
    // The intact module must report location 4, or the false results below would prove nothing.
    ASSERT_TRUE(spirv_reads_input_location(good, 4));
    std::vector<std::uint32_t> wrong_magic = good;
    wrong_magic[0] ^= 1u;
    std::vector<std::uint32_t> zero_length = good;
    // A SPIR-V header takes five words, so word 5 opens the first instruction: word count in the
    // high 16 bits, opcode in the low 16. The mask leaves a count of 0, with which a walk that
    // steps by the count would never advance.
    zero_length[5] = zero_length[5] & 0xFFFFu; // the first instruction claims no words
    std::vector<std::uint32_t> overlong = good;
    overlong[5] |= 0xFFFFu << 16; // the first instruction runs past the end
    struct Case {
        const char* name;
        std::vector<std::uint32_t> spirv;
    };
    const Case cases[] = {
        {"empty", {}},
        {"header only, cut short", {good.begin(), good.begin() + 3}},
        {"wrong magic number", wrong_magic},
        {"an instruction of no words", zero_length},
        {"an instruction past the end", overlong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(spirv_reads_input_location(c.spirv, 4));
    }
}

} // namespace
} // namespace velmora
