/*
 * Checks that a diagnostic averages a bounded history and that the frame time plugin fills the
 * store.
 */
#include <velmora/app/app.hpp>

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(Diagnostics, AverageCoversOnlyTheKeptHistory) {
    Diagnostic d(3);
    EXPECT_FALSE(d.average().has_value());
    // With room for three samples, 100 is pushed out and (1 + 2 + 3) / 3 gives 2.
    for (double v : {100.0, 1.0, 2.0, 3.0}) {
        d.add(v);
    }
    EXPECT_EQ(d.sample_count(), 3u);
    EXPECT_DOUBLE_EQ(*d.average(), 2.0);
    EXPECT_DOUBLE_EQ(*d.latest(), 3.0);
}

TEST(Diagnostics, FrameTimePluginFeedsFpsAndFrameTime) {
    App app;
    // A step of 0.02 s means 50 fps and 20 ms; ten updates number the frames 0 to 9.
    app.insert_resource(ManualTimeStep{0.02});
    app.add_plugins(FrameTimeDiagnosticsPlugin{4});
    for (int i = 0; i < 10; ++i) {
        app.update();
    }
    const auto& store = *app.world().resource<DiagnosticsStore>();
    ASSERT_NE(store.get("fps"), nullptr);
    EXPECT_EQ(store.get("fps")->sample_count(), 4u);
    EXPECT_NEAR(*store.get("fps")->average(), 50.0, 1e-9);
    EXPECT_NEAR(*store.get("frame_time")->average(), 20.0, 1e-9);
    EXPECT_DOUBLE_EQ(*store.get("frame_count")->latest(), 9.0);
    EXPECT_EQ(store.get("render/elapsed_cpu"), nullptr);
}

} // namespace
} // namespace velmora
