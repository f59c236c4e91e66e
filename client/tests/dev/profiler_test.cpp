/*
 * Follows the profiler from its switches to the report file. The environment decides whether it
 * runs and whether systems are timed; SystemTimingLayer then listens to the app's spans and sums
 * their time by name, and line functions turn those sums, the diagnostics and the entity counts
 * into text. They are tested with fixed numbers first. The last tests run profile_dump in an App
 * with a manual time step, so that the report falls into a known frame.
 */
#include "dev/profiler.hpp"
#include "temp_dir.hpp"

#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/scene/animation.hpp>
#include <velmora/scene/transform.hpp>
#include <velmora/ui/components.hpp>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace velmora::client {
namespace {

using ::testing::ElementsAre;

// Keeps "not set" (nullopt) apart from "set to nothing" (an empty string), which profiling_on
// treats differently.
EnvLookup env_of(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
        auto it = vars.find(std::string(name));
        return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

// VELMORA_PROFILE counts as soon as it is set, even when empty, and brings system timing with it.
// The exact text "0" turns the timing off, "00" does not, and VELMORA_SYS_TIMING does nothing
// without profiling.
TEST(ProfilerSwitches, TimingNeedsProfilingAndNotZero) {
    EXPECT_FALSE(profiling_on(env_of({})));
    EXPECT_TRUE(profiling_on(env_of({{"VELMORA_PROFILE", ""}})));
    EXPECT_TRUE(system_timing_on(env_of({{"VELMORA_PROFILE", "1"}})));
    EXPECT_TRUE(system_timing_on(env_of({{"VELMORA_PROFILE", "1"}, {"VELMORA_SYS_TIMING", "00"}})));
    EXPECT_FALSE(system_timing_on(env_of({{"VELMORA_PROFILE", "1"}, {"VELMORA_SYS_TIMING", "0"}})));
    EXPECT_FALSE(system_timing_on(env_of({{"VELMORA_SYS_TIMING", "1"}})));
    EXPECT_EQ(system_timing_layer(env_of({})), nullptr);
}

struct Spawned {};
// Takes Commands so that each run has a second span, the one in which its queued commands are
// applied.
void spawner(Commands commands) {
    commands.spawn(Spawned{});
}
// Has no commands, so it gives one span per run to compare with spawner.
void idle() {}

TEST(SystemTimingLayer, SumsSystemAndCommandSpansPerName) {
    App app;
    auto layer = std::make_shared<SystemTimingLayer>();
    app.spans().add_listener(layer);
    app.add_systems(Update, system("client::world::spawner", spawner), system("idle", idle));
    for (int i = 0; i < 5; ++i) {
        app.update();
    }
    const auto totals = layer->take_totals();
    ASSERT_TRUE(totals.contains("client::world::spawner"));
    ASSERT_TRUE(totals.contains("idle"));
    // Both spans carry the system's name and fall under one key: 5 frames x 2 = 10, against 5 for
    // idle.
    EXPECT_EQ(totals.at("client::world::spawner").runs, 10u); // the system and its commands
    EXPECT_EQ(totals.at("idle").runs, 5u);
    EXPECT_GE(totals.at("idle").seconds, 0.0);
    EXPECT_TRUE(layer->take_totals().empty()); // taken out
}

// Each span misses one condition: the first has a name but is no "system" span, the second has an
// empty name, and the third has a field that is not called "name".
TEST(SystemTimingLayer, IgnoresOtherSpansAndUnnamedOnes) {
    SystemTimingLayer layer;
    const SpanField named{"name", "a"};
    const SpanField empty{"name", ""};
    const SpanField other{"label", "b"};
    layer.on_new_span(1, "render", {&named, 1});
    layer.on_new_span(2, "system", {&empty, 1});
    layer.on_new_span(3, "system", {&other, 1});
    for (SpanId id : {1, 2, 3}) {
        layer.on_enter(id);
        layer.on_exit(id);
        layer.on_close(id);
    }
    layer.on_exit(99); // never created
    EXPECT_TRUE(layer.take_totals().empty());
}

TEST(ProfileReport, SummaryLineWithAndWithoutDiagnostics) {
    // The values stand in the order in which the line prints them, from ents to anim.
    ProfileCounts counts{12, 1, 2, 1, 7, 5, 3, 9, 4};
    EXPECT_EQ(profile_summary_line(nullptr, counts),
              "[profile] 0 fps 0.00 ms | ents 12 cam 1 pl 2 dl 1 mesh 7 vis 5 text 3 uinode 9 anim 4");
    DiagnosticsStore store;
    store.add_sample("fps", 59.6);
    store.add_sample("fps", 60.4);
    store.add_sample("frame_time", 16.666);
    // The line shows the average of the samples, (59.6 + 60.4) / 2 = 60, and the frame time
    // rounded to two decimals.
    EXPECT_EQ(profile_summary_line(&store, ProfileCounts{}),
              "[profile] 60 fps 16.67 ms | ents 0 cam 0 pl 0 dl 0 mesh 0 vis 0 text 0 uinode 0 anim 0");
}

TEST(ProfileReport, SceneLineAddsTheShadowPassToTheMainPass) {
    DiagnosticsStore store;
    EXPECT_EQ(profile_scene_line(&store), std::nullopt); // no 3D frame yet
    EXPECT_EQ(profile_scene_line(nullptr), std::nullopt);
    store.add_sample("render3d/triangles", 1000.0);
    store.add_sample("render3d/triangles", 3000.0);
    store.add_sample("render3d/draw_calls", 41.0);
    store.add_sample("render3d/shadow_triangles", 700.0);
    store.add_sample("render3d/shadow_draw_calls", 9.0);
    // The main pass is the average (1000 + 3000) / 2 = 2000 triangles. Adding the 700 of the
    // shadow pass gives the scene's 2700, and 41 + 9 gives its 50 draws.
    EXPECT_EQ(profile_scene_line(&store),
              "[profile] scene 2700 tris 50 draws | main 2000 tris 41 draws | shadow 700 tris 9 draws");
}

TEST(ProfileReport, RenderLinesAreTheEightSlowestPasses) {
    DiagnosticsStore store;
    for (int i = 1; i <= 10; ++i) {
        store.add_sample("render/pass" + std::to_string(i) + "/elapsed_cpu", i * 100.0);
    }
    store.add_sample("render/gpu_only/elapsed_gpu", 5000.4);
    // The name does not end in /elapsed_cpu, so this value stays out although it would be the
    // largest.
    store.add_sample("render/elapsed_cpu_total", 9999.0);
    store.add_diagnostic("render/empty/elapsed_cpu", 10); // no samples
    const auto lines = profile_render_lines(&store);
    // Eleven timings have samples: the GPU one and ten passes. The GPU one and pass10 down to
    // pass4 fill the eight lines; pass3 to pass1 are cut.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "[profile]         5000 us  render/gpu_only/elapsed_gpu");
    EXPECT_EQ(lines[1], "[profile]         1000 us  render/pass10/elapsed_cpu");
    EXPECT_EQ(lines[7], "[profile]          400 us  render/pass4/elapsed_cpu");
    EXPECT_TRUE(profile_render_lines(nullptr).empty());
}

TEST(ProfileReport, SystemLinesAreTheFifteenSlowestWithShortNames) {
    std::map<std::string, SystemTotal> totals;
    totals["client::world::input::pick_system"] = {0.0123, 120};
    for (int i = 0; i < 20; ++i) {
        totals["s" + std::to_string(i)] = {0.0001 * i, 1};
    }
    const auto lines = profile_system_lines(totals);
    ASSERT_EQ(lines.size(), 15u);
    // 0.0123 s is 12.3 ms, ahead of s19 with 19 x 0.0001 s = 1.9 ms. The short name is what
    // follows the last "::", hence empty for a name that ends in it.
    EXPECT_EQ(lines[0], "[profile]      12.3 ms total  120x pick_system");
    EXPECT_EQ(lines[1], "[profile]       1.9 ms total    1x s19");
    EXPECT_EQ(short_system_name("plain"), "plain");
    EXPECT_EQ(short_system_name("a::b::"), "");
}

TEST(ProfileReport, DumpWritesEveryTwoSecondsIntoAFreshFile) {
    test::TempDir dir;
    const auto file = dir.path() / "profile.txt";
    // Old content that must be gone once the first report is written.
    test::write_file(file, "last run\n");
    App app;
    app.insert_resource(ManualTimeStep{0.5});
    app.insert_resource(ProfileOutput(file));
    auto layer = std::make_shared<SystemTimingLayer>();
    app.spans().add_listener(layer);
    app.insert_resource(ProfileTiming{layer});
    app.add_systems(Update, system("profile_dump", profile_dump));
    for (int i = 0; i < 5; ++i) { // the first frame has no delta: 2.0 s are summed in frame 5
        app.update();
    }
    const std::string text = test::read_file(file);
    EXPECT_THAT(text, ::testing::StartsWith("[profile] 0 fps 0.00 ms | ents 0 "));
    // The dump finds its own name in the totals because its runs in the earlier frames have ended;
    // the current one is still going on.
    EXPECT_THAT(text, ::testing::HasSubstr("x profile_dump\n"));
    // One summary line and one system line. Without a DiagnosticsStore there are no scene or
    // render lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    for (int i = 0; i < 3; ++i) {
        app.update();
    }
    EXPECT_EQ(test::read_file(file), text); // 1.5 s since the report
}

TEST(ProfileReport, SummaryCountsTheEngineKindsOfEntities) {
    test::TempDir dir;
    App app;
    app.insert_resource(ManualTimeStep{2.0});
    app.insert_resource(ProfileOutput(dir.path() / "profile.txt"));
    World& w = app.world();
    (void)w.spawn(Camera3d{}, InheritedVisibility{true});
    (void)w.spawn(PointLight{}, InheritedVisibility{false});
    (void)w.spawn(PointLight{});
    (void)w.spawn(DirectionalLight{});
    (void)w.spawn(Mesh3d{}, InheritedVisibility{true});
    (void)w.spawn(ui::Node{}, ui::Text{"hi"});
    (void)w.spawn(ui::Node{});
    (void)w.spawn(AnimationPlayer{});
    app.add_systems(Update, system("profile_dump", profile_dump));
    // The first frame has no delta, so the 2.0 s step reaches the report interval in the second.
    app.update();
    app.update();
    // The visible ones are the camera and the mesh. The hidden point light still counts under pl,
    // and the node with text counts under both text and uinode.
    EXPECT_THAT(
        test::read_file(dir.path() / "profile.txt"),
        ::testing::StartsWith("[profile] 0 fps 0.00 ms | ents 8 cam 1 pl 2 dl 1 mesh 1 vis 2 text 1 uinode 2 "
                              "anim 1\n"));
}

} // namespace
} // namespace velmora::client
