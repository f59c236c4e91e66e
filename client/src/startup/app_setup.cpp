#include "startup/app_setup.hpp"

#include "crashlog/crashlog.hpp"
#include "crashlog/log_sink.hpp"
#include "dev/dev.hpp"
#include "dev/profiler.hpp"
#include "effects/effects_plugin.hpp"
#include "ui/hud/hud_plugin.hpp"
#include "ui/screens/screens_plugin.hpp"
#include "world/world_plugin.hpp"

#include <velmora/asset/asset_plugin.hpp>
#include <velmora/platform/platform_plugin.hpp>
#include <velmora/render/render_plugin.hpp>
#include <velmora/scene/scene_plugin.hpp>
#include <velmora/ui/ui_plugin.hpp>

namespace velmora::client {

void add_default_plugins(App& app, const WindowSettings& settings, const std::filesystem::path& asset_dir) {
    PlatformPlugin platform;
    platform.window.title = settings.title;
    platform.window.width = settings.width;
    platform.window.height = settings.height;
    platform.window.mode =
        settings.borderless_fullscreen ? WindowMode::BorderlessFullscreen : WindowMode::Windowed;
    platform.window.vsync = settings.vsync;
    ui::UiSettings ui;
    ui.font_path = asset_dir / "fonts" / "DejaVuSans.ttf";
    app.add_plugins(std::move(platform), AssetPlugin{asset_dir}, ScenePlugin{}, RenderPlugin{},
                    ui::UiPlugin{ui});
}

void add_crash_log_layer(App& app) {
    const auto sink = crashlog::crash_log_layer();
    if (!sink) {
        return;
    }
    add_log_sink(sink);
    if (auto timing = system_timing_layer()) {
        app.spans().add_listener(timing);
        app.insert_resource(ProfileTiming{std::move(timing)});
    }
}

int exit_status(const AppExit& exit) {
    return exit.is_error() ? exit.code : 0;
}

void add_own_plugins(App& app) {
    app.add_plugins(ScreensPlugin{}, WorldPlugin{}, HudPlugin{}, EffectsPlugin{}, DevPlugin{});
}

} // namespace velmora::client
