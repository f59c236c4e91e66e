/*
 * Loads shaders through an AssetServer over a temporary directory and checks the resulting words,
 * the stage and the log. A module can come about in two ways: if a file named like the source plus
 * ".spv" lies beside it, its words are taken as they are, otherwise the GLSL is compiled. A broken
 * ".spv" fails the load instead of falling back to the source. Callers name the source path in
 * both cases, and every test waits for the server before it looks at a handle.
 */
#include "log_capture.hpp"
#include "temp_dir.hpp"

#include <velmora/asset/asset_server.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace velmora {
namespace {

using namespace std::chrono_literals;

TEST(ShaderLoad, CompilesGlslFilesToSpirv) {
    test::TempDir dir;
    dir.write("shaders/toon.frag",
              "#version 450\nlayout(location = 0) out vec4 color;\nvoid main() { color = vec4(1); }\n");
    dir.write("shaders/wave.vert", "#version 450\nvoid main() { gl_Position = vec4(0, 0, 0, 1); }\n");
    AssetServer server(dir.path());
    // No stage is passed in: the checks below expect it to follow from the file extension, .frag
    // or .vert.
    const Handle<Shader> frag = server.load_shader("shaders/toon.frag");
    const Handle<Shader> vert = server.load_shader("shaders/wave.vert");
    ASSERT_TRUE(server.wait_all(10s));
    ASSERT_TRUE(frag.is_loaded());
    ASSERT_TRUE(vert.is_loaded());
    EXPECT_EQ(frag.get()->stage, ShaderStage::Fragment);
    EXPECT_EQ(vert.get()->stage, ShaderStage::Vertex);
    ASSERT_FALSE(frag.get()->spirv.empty());
    EXPECT_EQ(frag.get()->spirv[0], 0x07230203u); // SPIR-V magic number
}

TEST(ShaderLoad, CompileErrorsFailWithTheCompilersMessage) {
    test::TempDir dir;
    // The undeclared name appears neither in the path nor in the test's other input, so finding it
    // in the log shows that the compiler's own message was passed on.
    dir.write("shaders/broken.glsl", "#version 450\nvoid main() { undefined_thing = 1; }\n");
    AssetServer server(dir.path());
    test::LogCapture log("engine::asset");
    const Handle<Shader> broken = server.load_shader("shaders/broken.glsl");
    ASSERT_TRUE(server.wait_all(10s));
    EXPECT_EQ(broken.state(), LoadState::Failed);
    EXPECT_EQ(log.count_containing("undefined_thing"), 1u) << ::testing::PrintToString(log.lines());
}

// Copies each word in the byte order of the machine running the test. On a little-endian one
// 0x07230203 becomes the bytes 03 02 23 07.
std::string words(std::initializer_list<std::uint32_t> list) {
    std::string bytes;
    for (const std::uint32_t w : list) {
        bytes.append(reinterpret_cast<const char*>(&w), sizeof w);
    }
    return bytes;
}

TEST(ShaderLoad, ReadsTheModuleTheBuildCompiledBesideTheSource) {
    test::TempDir dir;
    // The GLSL beside it would not compile: only the module can have been used.
    dir.write("shaders/lit.frag", "#version 450\nvoid main() { not_compiled_at_run_time = 1; }\n");
    // Seven words starting with the SPIR-V magic number. They are compared one by one below, so
    // the loader has to hand them over unchanged.
    const std::string module = words({0x07230203u, 0x00010600u, 0x000d000bu, 7u, 0u, 0x00020011u, 1u});
    dir.write("shaders/lit.frag.spv", module);
    dir.write("shaders/sway.vert.spv", module);
    AssetServer server(dir.path());
    const Handle<Shader> frag = server.load_shader("shaders/lit.frag");
    const Handle<Shader> vert = server.load_shader("shaders/sway.vert"); // no GLSL needed at all
    ASSERT_TRUE(server.wait_all(10s));
    ASSERT_TRUE(frag.is_loaded());
    ASSERT_TRUE(vert.is_loaded());
    EXPECT_EQ(frag.get()->stage, ShaderStage::Fragment);
    EXPECT_EQ(vert.get()->stage, ShaderStage::Vertex);
    EXPECT_EQ(frag.get()->spirv,
              (std::vector<std::uint32_t>{0x07230203u, 0x00010600u, 0x000d000bu, 7u, 0u, 0x00020011u, 1u}));
    // The handle keeps the path that was asked for, not that of the ".spv" file that was read.
    EXPECT_EQ(frag.path(), "shaders/lit.frag");
}

TEST(ShaderLoad, BrokenCompiledModulesFailWithALogLine) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // "ragged" is 21 bytes, so it does not divide by four. "short" is 16 bytes and does, yet it
    // gets the same reason, so the length check also has a minimum; the five words of "swapped"
    // are enough. "text" is 28 bytes, seven whole words, so it passes the length check and reaches
    // the one for the magic number.
    const Case cases[] = {
        {"empty", "", "no whole number of words"},
        {"short", words({0x07230203u, 0x00010600u, 0u, 7u}), "no whole number of words"},
        {"ragged", words({0x07230203u, 0x00010600u, 0u, 7u, 0u}) + "x", "no whole number of words"},
        {"swapped", words({0x03022307u, 0x00060100u, 0u, 7u, 0u}), "wrong magic number"},
        {"text", "#version 450\nvoid main() {}\n", "wrong magic number"},
    };
    test::TempDir dir;
    AssetServer server(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("shaders/") + c.name + ".frag";
        // This source is valid, so if the loader fell back to it the load would succeed and the
        // state check below would catch it.
        dir.write(path,
                  "#version 450\nlayout(location = 0) out vec4 color;\nvoid main() { color = vec4(1); }\n");
        dir.write(path + ".spv", c.bytes);
        test::LogCapture log("engine::asset");
        const Handle<Shader> shader = server.load_shader(path);
        ASSERT_TRUE(server.wait_all(10s));
        EXPECT_EQ(shader.state(), LoadState::Failed);
        EXPECT_EQ(log.count_containing(path), 1u);
        EXPECT_EQ(log.count_containing(c.reason), 1u) << ::testing::PrintToString(log.lines());
    }
}

} // namespace
} // namespace velmora
