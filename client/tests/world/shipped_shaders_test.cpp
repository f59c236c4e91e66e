// The material shaders the client ships: each is loaded from the module the build compiled beside
// its GLSL source, and that module is exactly what compiling the source at run time would give, so
// the picture is the same as when the game compiled its shaders while loading.
#include "world/campfire/fire_material.hpp"
#include "world/terrain/water.hpp"
#include "world/toon/toonify.hpp"

#include "temp_dir.hpp"

#include <velmora/asset/asset_server.hpp>
#include <velmora/asset/loaders.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace velmora::client {
namespace {

using namespace std::chrono_literals;

TEST(ShippedShaders, LoadTheBuildsModulesWhichMatchTheirSources) {
    AssetServer server(VELMORA_TEST_ASSET_DIR);
    for (const std::string_view path : {toon_shader_path, WATER_SHADER_PATH, FIRE_SHADER_PATH}) {
        SCOPED_TRACE(path);
        const std::filesystem::path source = std::filesystem::path(VELMORA_TEST_ASSET_DIR) / path;
        ASSERT_TRUE(std::filesystem::is_regular_file(source.string() + ".spv"));
        const Handle<Shader> shader = server.load_shader(path);
        ASSERT_TRUE(server.wait_all(20s));
        ASSERT_TRUE(shader.is_loaded());
        EXPECT_TRUE(shader.get()->source.empty()); // read as SPIR-V, not compiled here
        const auto compiled = asset::compile_shader(test::read_file(source), ShaderStage::Fragment, path);
        ASSERT_TRUE(compiled.ok()) << compiled.error();
        EXPECT_EQ(shader.get()->spirv, compiled.value().spirv);
    }
}

} // namespace
} // namespace velmora::client
