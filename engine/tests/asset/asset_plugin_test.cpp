#include "temp_dir.hpp"
#include "test_gltf.hpp"

#include <velmora/asset/asset_plugin.hpp>

#include <gtest/gtest.h>

#include <thread>

namespace velmora {
namespace {

struct Requested {
    Handle<GltfScene> scene;
    LoadState at_request = LoadState::Failed;
    std::vector<LoadState> seen; // the state each frame's Update saw
};

// Results are handed to the handles only at the frame start, so a system never sees a handle
// change state in the middle of the frame.
TEST(AssetPlugin, LoadsInTheBackgroundAndHandsResultsToTheFrame) {
    test::TempDir dir;
    test::GltfBuilder b;
    b.scene("s", {b.node("n")});
    b.write(dir.path() / "models/n.glb");

    App app;
    app.add_plugins(AssetPlugin{dir.path()});
    app.insert_resource(Requested{});
    app.add_systems(Startup, [](ResMut<AssetServer> server, ResMut<Requested> r) {
        r->scene = server->load_scene("models/n.glb#Scene0");
        r->at_request = r->scene.state();
    });
    app.add_systems(Update, [](ResMut<Requested> r) { r->seen.push_back(r->scene.state()); });
    app.add_systems(Last, [](ResMut<Requested> r) { EXPECT_EQ(r->seen.back(), r->scene.state()); });
    for (int frame = 0; frame < 500 && !app.world().resource<Requested>()->scene.is_loaded(); ++frame) {
        app.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const Requested& r = *app.world().resource<Requested>();
    ASSERT_TRUE(r.scene.is_loaded());
    EXPECT_EQ(r.at_request, LoadState::Loading); // never finished inside the request
    EXPECT_EQ(r.seen.back(), LoadState::Loaded);
}

} // namespace
} // namespace velmora
