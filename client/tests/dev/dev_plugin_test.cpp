/*
 * Checks what the developer plugin leaves in an app the moment it is added, without running a
 * frame. A test builds an App, adds DevPlugin with a made-up environment and reads the resources
 * back. Where a camera resource is inserted beforehand, it shows that the switch wins over a value
 * already there, so the plugin has to be added after it. The alarm that sums frame times is tested
 * alone, with times fed by hand.
 */
#include "dev/dev.hpp"
#include "dev/dev_autologin.hpp"
#include "world/camera_offset.hpp"
#include "world/camera_zoom.hpp"

#include <gtest/gtest.h>

#include <map>

namespace velmora::client {
namespace {

// Missing names give nullopt and not an empty string, so env_of({}) stands for an environment
// without switches.
EnvLookup env_of(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
        auto it = vars.find(std::string(name));
        return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

// 1.0 + 1.0 = 2.0 stays below 2.5, and another 0.5 reaches it exactly, which is enough. Later
// calls return false however much time they add, while fired() stays true.
TEST(FrameTimeAlarm, GoesOffOnceWhenTheSumReachesTheThreshold) {
    FrameTimeAlarm alarm;
    EXPECT_FALSE(alarm.advance(1.0, 2.5f));
    EXPECT_FALSE(alarm.advance(1.0, 2.5f));
    EXPECT_TRUE(alarm.advance(0.5, 2.5f));
    EXPECT_FALSE(alarm.advance(10.0, 2.5f));
    EXPECT_TRUE(alarm.fired());
}

TEST(FrameTimeAlarm, ZeroOrNegativeThresholdIsOff) {
    for (float threshold : {0.0f, -1.0f}) {
        FrameTimeAlarm alarm;
        EXPECT_FALSE(alarm.advance(100.0, threshold));
        EXPECT_FALSE(alarm.fired());
    }
}

TEST(DevPlugin, WithoutSwitchesOnlyDefaultsAndDiagnostics) {
    App app;
    app.add_plugins(DevPlugin{env_of({})});
    const AutoLogin* login = app.world().resource<AutoLogin>();
    // The resource is there even without the switch; its empty login field is what says that
    // nobody logs in.
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->login);
    EXPECT_EQ(login->addr, "127.0.0.1:25000");
    EXPECT_EQ(app.world().resource<QuitAfter>()->seconds, 0.0f);
    EXPECT_EQ(app.world().resource<ShotAfter>()->seconds, 0.0f);
    EXPECT_EQ(app.world().resource<CameraZoom>(), nullptr);
    EXPECT_EQ(app.world().resource<CameraOffset>(), nullptr);
    EXPECT_TRUE(app.has_plugin<FrameTimeDiagnosticsPlugin>());
    EXPECT_EQ(app.world().resource<DiagnosticsStore>()->get("fps")->max_history(), 120u);
}

TEST(DevPlugin, ReadsEverySwitchOfItsBuildStep) {
    App app;
    app.add_plugins(DevPlugin{env_of({{"VELMORA_AUTOLOGIN", "ann:pw:Hero"},
                                      {"VELMORA_ADDR", "10.0.0.2:26000"},
                                      {"VELMORA_QUIT_AFTER", "2.5"},
                                      {"VELMORA_SCREENSHOT", "1e0"},
                                      {"VELMORA_ZOOM", "0.1"},
                                      {"VELMORA_CAM_OFF", "3, 15,-4"}})});
    const AutoLogin* login = app.world().resource<AutoLogin>();
    ASSERT_TRUE(login->login);
    EXPECT_EQ(login->login->account, "ann");
    EXPECT_EQ(login->login->password.reveal(), "pw");
    EXPECT_EQ(login->login->character, "Hero");
    EXPECT_EQ(login->addr, "10.0.0.2:26000");
    EXPECT_FALSE(login->account_sent || login->login_sent || login->create_sent || login->select_sent);
    EXPECT_EQ(app.world().resource<QuitAfter>()->seconds, 2.5f);
    // The exponent form is read as a number too: "1e0" is 1.0.
    EXPECT_EQ(app.world().resource<ShotAfter>()->seconds, 1.0f);
    ASSERT_NE(app.world().resource<CameraZoom>(), nullptr);
    // 0.1 lies below the lower limit and is raised to 0.2. The next test shows the upper one,
    // where 3 becomes 1.8.
    EXPECT_EQ(app.world().resource<CameraZoom>()->value, 0.2f);
    ASSERT_NE(app.world().resource<CameraOffset>(), nullptr);
    EXPECT_EQ(app.world().resource<CameraOffset>()->value, (Vec3{3.0f, 15.0f, -4.0f}));
}

TEST(DevPlugin, ZoomReplacesTheWorldDefault) {
    App app;
    app.insert_resource(CameraZoom{1.0f});
    app.add_plugins(DevPlugin{env_of({{"VELMORA_ZOOM", "3"}})});
    EXPECT_EQ(app.world().resource<CameraZoom>()->value, 1.8f);
}

TEST(DevPlugin, CameraOffsetReplacesTheWorldDefault) {
    struct Case {
        const char* text;
        Vec3 expected;
    };
    // An offset with x and z both 0 and an empty text give the default offset, not the {1, 2, 3}
    // inserted before the plugin.
    const Case cases[] = {
        {"-6,12,2.5", {-6.0f, 12.0f, 2.5f}}, {"0,30,0", kDefaultCameraOffset}, {"", kDefaultCameraOffset}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        App app;
        app.insert_resource(CameraOffset{{1.0f, 2.0f, 3.0f}});
        app.add_plugins(DevPlugin{env_of({{"VELMORA_CAM_OFF", c.text}})});
        EXPECT_EQ(app.world().resource<CameraOffset>()->value, c.expected);
    }
}

} // namespace
} // namespace velmora::client
