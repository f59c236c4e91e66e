#include "log_capture.hpp"
#include "temp_dir.hpp"

#include <velmora/asset/asset_server.hpp>

#include <gtest/gtest.h>

#include <chrono>

namespace velmora {
namespace {

using namespace std::chrono_literals;

TEST(ShaderLoad, CompilesGlslFilesToSpirv) {
    test::TempDir dir;
    dir.write("shaders/toon.frag",
              "#version 450\nlayout(location = 0) out vec4 color;\nvoid main() { color = vec4(1); }\n");
    dir.write("shaders/wave.vert", "#version 450\nvoid main() { gl_Position = vec4(0, 0, 0, 1); }\n");
    AssetServer server(dir.path());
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
    dir.write("shaders/broken.glsl", "#version 450\nvoid main() { undefined_thing = 1; }\n");
    AssetServer server(dir.path());
    test::LogCapture log("engine::asset");
    const Handle<Shader> broken = server.load_shader("shaders/broken.glsl");
    ASSERT_TRUE(server.wait_all(10s));
    EXPECT_EQ(broken.state(), LoadState::Failed);
    EXPECT_EQ(log.count_containing("undefined_thing"), 1u) << ::testing::PrintToString(log.lines());
}

} // namespace
} // namespace velmora
