/*
 * Starts the client: crash log first, then options and folders, then the app, whose result becomes
 * the exit status.
 */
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

    // Comes first so that the crash test and the loading steps below run after the log's set-up.
    const auto log_path = crashlog::crash_log_init();
    if (process_env("VELMORA_CRASH_TEST")) {
        crashlog::panic("crash test");
    }
    LoadedOptions loaded = load_options();
    const auto exe_dir = executable_dir();
    const auto asset_dir = choose_asset_dir(exe_dir);
    const std::string id = build_id();
    crashlog::write_log_line(startup_record(id, exe_dir, asset_dir));

    ClientSetup setup;
    // Has to read the options before they are moved into the setup below.
    setup.window = window_settings(id, loaded.options);
    setup.asset_dir = asset_dir;
    setup.options = std::move(loaded.options);
    setup.crash_log = log_path.has_value();
    App app;
    assemble_client(app, std::move(setup));
    log_refused_options(loaded); // now that log records reach the crash log
    return exit_status(app.run());
}
