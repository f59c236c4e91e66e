/*
 * Builds the application in layers, with assemble_client fixing the order: crash log, engine
 * plugins, core resources and screen state, options, own plugins, network systems, frame limiter.
 * The other functions each supply one of these layers or a value it needs, and add what they build
 * to the `App` passed in. exit_status stands apart and serves the end of the run.
 */
#include "startup/app_setup.hpp"

#include "crashlog/crashlog.hpp"
#include "crashlog/log_sink.hpp"
#include "dev/dev.hpp"
#include "dev/profiler.hpp"
#include "dispatch/net_plugin.hpp"
#include "effects/effects_plugin.hpp"
#include "startup/frame_limiter.hpp"
#include "state/state.hpp"
#include "ui/hud/hud_plugin.hpp"
#include "ui/screens/screens_plugin.hpp"
#include "world/world_plugin.hpp"

#include <velmora/asset/asset_plugin.hpp>
#include <velmora/platform/platform_plugin.hpp>
#include <velmora/render/render_plugin.hpp>
#include <velmora/render/scene3d/render3d_plugin.hpp>
#include <velmora/scene/scene_plugin.hpp>
#include <velmora/ui/ui_plugin.hpp>

namespace velmora::client {

void add_default_plugins(App& app, const WindowSettings& settings, const std::filesystem::path& asset_dir,
                         bool headless) {
    PlatformPlugin platform;
    platform.headless = headless;
    platform.window.title = settings.title;
    platform.window.width = settings.width;
    platform.window.height = settings.height;
    platform.window.min_width = settings.min_width;
    platform.window.min_height = settings.min_height;
    platform.window.mode =
        settings.borderless_fullscreen ? WindowMode::BorderlessFullscreen : WindowMode::Windowed;
    platform.window.vsync = settings.vsync;
    // `platform` is moved from here, so its fields must all be set above.
    app.add_plugins(std::move(platform), AssetPlugin{asset_dir}, ScenePlugin{}, RenderPlugin{},
                    Render3dPlugin{}, ui::UiPlugin{ui_font_settings(asset_dir)});
}

ui::UiSettings ui_font_settings(const std::filesystem::path& asset_dir) {
    ui::UiSettings ui;
    ui.font_path = asset_dir / "fonts" / "DejaVuSans.ttf";
    // Chinese and Japanese, then the Korean syllables the first fallback lacks.
    ui.fallback_font_paths = {asset_dir / "fonts" / "DroidSansFallbackFull.ttf",
                              asset_dir / "fonts" / "NanumGothic.ttf"};
    return ui;
}

void add_crash_log_layer(App& app) {
    const auto sink = crashlog::crash_log_layer();
    // Without a sink the timing layer is skipped too, even if timing is switched on.
    if (!sink) {
        return;
    }
    add_log_sink(sink);
    if (auto timing = system_timing_layer()) {
        // The listener is registered first because the next line moves `timing` into the resource.
        app.spans().add_listener(timing);
        app.insert_resource(ProfileTiming{std::move(timing)});
    }
}

int exit_status(const AppExit& exit) {
    // The code counts only for an error: an error with code 3 gives 3, a normal end gives 0.
    return exit.is_error() ? exit.code : 0;
}

void add_own_plugins(App& app) {
    app.add_plugins(ScreensPlugin{}, WorldPlugin{}, HudPlugin{}, EffectsPlugin{}, DevPlugin{});
}

void assemble_client(App& app, ClientSetup setup) {
    // Comes first so that records logged while the later steps run can reach the crash log.
    if (setup.crash_log) {
        add_crash_log_layer(app);
    }
    add_default_plugins(app, setup.window, setup.asset_dir, setup.headless);
    add_client_core_resources(app);
    app.enable_state_scoped_entities<AppState>();
    // Inserted before the own plugins, so the options already exist when those are added. `setup`
    // is this function's own copy and its options aren't read again, so they can be moved out.
    app.insert_resource(std::move(setup.options));
    add_own_plugins(app);
    add_net_systems(app);
    app.add_systems(Last, VELMORA_SYSTEM(frame_limiter));
}

} // namespace velmora::client
