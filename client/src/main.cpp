#include "crashlog/crashlog.hpp"
#include "env/env.hpp"
#include "env/exe_dir.hpp"
#include "options/options.hpp"
#include "startup/app_setup.hpp"
#include "startup/startup.hpp"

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

    ClientSetup setup;
    setup.window = window_settings(id, options);
    setup.asset_dir = asset_dir;
    setup.options = std::move(options);
    setup.crash_log = log_path.has_value();
    App app;
    assemble_client(app, std::move(setup));
    return exit_status(app.run());
}
