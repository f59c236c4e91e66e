// Per-frame CPU cost of UI layout and draw-list extraction for a tree of about 2,000 nodes, half
// of them text: when nothing changed, after a change that relays out the whole tree, and when
// every text changed too.
#include <velmora/platform/platform_plugin.hpp>
#include <velmora/render/render_plugin.hpp>
#include <velmora/ui/ui_plugin.hpp>

#include <benchmark/benchmark.h>

using namespace velmora;
using namespace velmora::ui;

namespace {

// Owns the app and the tree the benchmarks share: one root and 500 rows, each with an icon and two
// texts, which makes 2,001 nodes, 1,000 of them text. Each benchmark builds its own, outside the
// timed loop.
struct Scene {
    App app;
    Entity root;
    std::vector<Entity> texts;

    Scene() {
        PlatformPlugin platform;
        platform.headless = true;
        platform.window.width = 1920;
        platform.window.height = 1080;
        UiSettings settings;
        settings.font_path = VELMORA_BENCH_FONT;
        app.add_plugins(platform, UiPlugin{settings});
        World& w = app.world();
        Node root_style;
        root_style.width = Val::percent(100);
        root_style.height = Val::percent(100);
        root_style.direction = FlexDirection::Column;
        root_style.overflow = Overflow::Scroll;
        root_style.padding = Edges::all(Val::px(8));
        root_style.row_gap = Val::px(2);
        root = w.spawn(root_style, BackgroundColor{Color::rgba(0.1f, 0.1f, 0.15f)});
        for (int row = 0; row < 500; ++row) {
            Node row_style;
            row_style.column_gap = Val::px(6);
            row_style.align_items = Align::Center;
            row_style.padding = Edges::axes(Val::px(6), Val::px(2));
            // Keeps the rows at full height. Each needs at least 20 for the icon plus 4 of
            // padding, so 500 rows far exceed the 1080 pixel window and the root really scrolls.
            row_style.flex_shrink = 0;
            const Entity r = w.spawn(row_style, BackgroundColor{Color::rgba(0.2f, 0.2f, 0.25f)},
                                     BorderRadius::all(4), Interaction::None);
            w.set_parent(r, root);
            Node icon;
            icon.width = Val::px(20);
            icon.height = Val::px(20);
            w.set_parent(w.spawn(icon, BackgroundColor{Color::rgba(0.8f, 0.6f, 0.2f)}), r);
            const Entity name = w.spawn(Node{}, Text{"Item number " + std::to_string(row), 14});
            w.set_parent(name, r);
            const Entity price = w.spawn(Node{}, Text{std::to_string(row * 7) + " copper · ★", 12});
            w.set_parent(price, r);
            texts.push_back(name);
            texts.push_back(price);
        }
        // The first layout and extraction happen here, so the timed loops start from a tree that
        // is already laid out.
        frame();
    }
    // Calls the two systems directly, which leaves the rest of the app's frame out of the
    // measurement. Layout must come first because extraction draws from its results. Each system
    // gets a change tick of its own.
    void frame() {
        World& w = app.world();
        w.increment_change_tick();
        ui_layout_system(w);
        w.increment_change_tick();
        ui_extract_system(w);
    }
};

void BM_UiFrameNothingChanged(benchmark::State& state) {
    Scene scene;
    for (auto _ : state)
        scene.frame();
    // Read after the loop, so it adds nothing to the measured time.
    state.counters["quads"] = double(scene.app.world().resource<UiDrawData>()->list.quads.size());
}
BENCHMARK(BM_UiFrameNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_UiFrameFullRelayout(benchmark::State& state) {
    Scene scene;
    float offset = 0;
    for (auto _ : state) {
        // Scrolling changes one component, but every node is laid out and extracted again.
        scene.app.world().insert(scene.root, ScrollPosition{offset});
        // Runs through 0 to 101 and starts again at 0, so two successive iterations never insert
        // the same offset. The content is many times taller than the window, so none of these
        // values is clamped.
        offset = offset > 100 ? 0 : offset + 1;
        scene.frame();
    }
}
BENCHMARK(BM_UiFrameFullRelayout)->Unit(benchmark::kMicrosecond);

void BM_UiFrameAllTextsChanged(benchmark::State& state) {
    Scene scene;
    int n = 0;
    for (auto _ : state) {
        ++n;
        for (Entity t : scene.texts)
            scene.app.world().get_mut<Text>(t)->text = "Line " + std::to_string(n + int(t.index));
        scene.frame();
    }
}
BENCHMARK(BM_UiFrameAllTextsChanged)->Unit(benchmark::kMicrosecond);

} // namespace
