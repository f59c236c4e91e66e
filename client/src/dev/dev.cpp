/*
 * Turns environment switches into resources while the app is built, and registers the systems that
 * act on them. The two timed actions, quitting and taking a screenshot, each sum frame times in an
 * alarm local to their system, so they run independently and go off once.
 */
#include "dev/dev.hpp"

#include "dev/dev_autologin.hpp"
#include "dev/dev_screenshot.hpp"
#include "dev/profiler.hpp"
#include "state/frame_sets.hpp"
#include "world/camera_offset.hpp"
#include "world/camera_zoom.hpp"

#include <velmora/app/log.hpp>

#include <cstdlib>

namespace velmora::client {

bool FrameTimeAlarm::advance(double delta_seconds, float threshold) {
    // Written as a negation so that a NaN threshold is also treated as off.
    if (fired_ || !(threshold > 0.0f)) {
        return false;
    }
    total_ += delta_seconds;
    // With a threshold of 1.0 and frames of 0.4 seconds, the sums are 0.4, 0.8 and 1.2, so the
    // third call returns true.
    if (total_ >= static_cast<double>(threshold)) {
        fired_ = true;
        return true;
    }
    return false;
}

void quit_after_system(Res<QuitAfter> quit, Res<Time> time, Local<FrameTimeAlarm> alarm) {
    if (alarm->advance(time->delta_seconds, quit->seconds)) {
        // At once and without clean-up: no logout, no exit message, no destructors.
        std::_Exit(0);
    }
}

void screenshot_system(World& world, Local<FrameTimeAlarm> alarm) {
    const ShotAfter* shot = world.resource<ShotAfter>();
    const Time* time = world.resource<Time>();
    // The null checks come first, so the alarm only adds up frames in which both resources exist.
    if (shot == nullptr || time == nullptr || !alarm->advance(time->delta_seconds, shot->seconds)) {
        return;
    }
    if (request_window_screenshot(world, "shot.png")) {
        log::logger("client::dev")->info("[dev] screenshot -> shot.png");
    } else {
        // The alarm has already gone off, so a failed request is not tried again in a later frame.
        log::logger("client::dev")->warn("[dev] screenshot unavailable: no renderer");
    }
}

void DevPlugin::build(App& app) const {
    AutoLogin auto_login;
    if (const auto text = env("VELMORA_AUTOLOGIN")) {
        auto_login.login = parse_auto_login(*text);
    }
    auto_login.addr = auto_login_addr(env("VELMORA_ADDR"));
    app.insert_resource(std::move(auto_login));

    if (!app.has_plugin<FrameTimeDiagnosticsPlugin>()) {
        app.add_plugins(FrameTimeDiagnosticsPlugin{120});
    }

    // Inserted even when the switch is unset, because quit_after_system takes the resource as a
    // parameter; the alarm ignores a value of 0. Zoom and offset below are inserted only when
    // given.
    app.insert_resource(QuitAfter{seconds_switch(env("VELMORA_QUIT_AFTER"))});
    app.insert_resource(ShotAfter{seconds_switch(env("VELMORA_SCREENSHOT"))});
    if (const auto zoom = zoom_switch(env("VELMORA_ZOOM"))) {
        app.insert_resource(CameraZoom{*zoom});
    }
    if (const auto offset = env("VELMORA_CAM_OFF")) {
        app.insert_resource(CameraOffset{parse_camera_offset(offset)});
    }
    WindowsOnArrival arrival;
    arrival.tune = env("VELMORA_TUNE").has_value();
    if (const auto open = env("VELMORA_OPEN")) {
        arrival.open = parse_open_windows(*open);
    }
    app.insert_resource(arrival);
    app.init_resource<ProfileOutput>();

    app.add_systems(Startup, VELMORA_SYSTEM(auto_connect));
    configure_frame_sets(app);
    app.add_systems(Update, VELMORA_SYSTEM(auto_login_system),
                    system("profile_dump", profile_dump).run_if(run_if([] { return profile_enabled(); })),
                    VELMORA_SYSTEM(quit_after_system), VELMORA_SYSTEM(screenshot_system),
                    in_set(FrameSet::Dev));
}

} // namespace velmora::client
