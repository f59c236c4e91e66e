#include "crashlog/crashlog.hpp"
#include "env/env.hpp"
#include "net/net_plugin.hpp"
#include "options/options.hpp"
#include "startup/app_setup.hpp"
#include "startup/exe_dir.hpp"
#include "startup/frame_limiter.hpp"
#include "startup/startup.hpp"
#include "state/state.hpp"

#include <velmora/app/app.hpp>

int main() {
    using namespace velmora;
    using namespace velmora::client;

    const auto log_path = crashlog::crash_log_init();
    if (process_env("VELMORA_CRASH_TEST")) {
        crashlog::panic("crash test");
    }
    Options options = load_options();
    const auto exe_dir = executable_dir();
    const auto asset_dir = choose_asset_dir(exe_dir);
    const std::string id = build_id();
    crashlog::write_log_line(startup_record(id, exe_dir, asset_dir));

    App app;
    if (log_path) {
        add_crash_log_layer(app);
    }
    add_default_plugins(app, window_settings(id, options), asset_dir);
    add_client_core_resources(app);
    app.enable_state_scoped_entities<AppState>();
    app.insert_resource(std::move(options));
    add_own_plugins(app);
    add_net_systems(app);
    app.add_systems(Last, VELMORA_SYSTEM(frame_limiter));
    return exit_status(app.run());
}
