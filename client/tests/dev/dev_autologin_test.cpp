// The automatic login of the developer switches, headless against the scripted server.
#include "dev/dev.hpp"
#include "dev/dev_autologin.hpp"
#include "support/client_app.hpp"
#include "support/scripted_server.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <map>
#include <sstream>

namespace velmora::client {
namespace {

using SM = proto::ServerMessage;
using testing::ClientApp;
using testing::kConnectOk;
using testing::serve;
namespace script = velmora::script;

// The map moves into the returned function, so the lookup stays valid after this call. A name that
// is not in the map gives nullopt, but a name mapped to "" gives an empty string: a switch that is
// set without a value differs from one that is not set.
EnvLookup env_of(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](std::string_view name) -> std::optional<std::string> {
        auto it = vars.find(std::string(name));
        return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

// CreateAccount { "ann", "s3cr3t-pass" } and Login { "ann", "s3cr3t-pass" }.
const script::Bytes kCreateAccount = script::bytes(
    {0, 0, 0, 17, 1, 3, 'a', 'n', 'n', 11, 's', '3', 'c', 'r', '3', 't', '-', 'p', 'a', 's', 's'});
// The first four bytes are the length of what follows, big-endian: 17 = 1 for the message number +
// (1 + 3) for "ann" + (1 + 11) for the password. It differs from kCreateAccount in the message
// number alone, 0 instead of 1.
const script::Bytes kLogin = script::bytes(
    {0, 0, 0, 17, 0, 3, 'a', 'n', 'n', 11, 's', '3', 'c', 'r', '3', 't', '-', 'p', 'a', 's', 's'});
// CreateCharacter { "Prof", "Warrior" } and SelectCharacter { "Prof" }.
const script::Bytes kCreateProf =
    script::bytes({0, 0, 0, 14, 7, 4, 'P', 'r', 'o', 'f', 7, 'W', 'a', 'r', 'r', 'i', 'o', 'r'});
// The length counts the message number, the length byte of the name and its four letters: 1 + 1 +
// 4 = 6. A longer name changes both lengths.
const script::Bytes kSelectProf = script::bytes({0, 0, 0, 6, 8, 4, 'P', 'r', 'o', 'f'});
const script::Bytes kSelectHero = script::bytes({0, 0, 0, 6, 8, 4, 'H', 'e', 'r', 'o'});

// Every log record of the test, from every logger.
class LogCapture {
  public:
    // The sink keeps a reference to out_ and is added to the loggers registered at this moment, so
    // a capture has to exist before the records it should see are written.
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(out_)) {
        spdlog::apply_all([&](const std::shared_ptr<spdlog::logger>& l) { l->sinks().push_back(sink_); });
    }
    // The loggers hold a sink that points at this object's own stream, so the object must neither
    // be copied nor moved.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // The loggers share ownership of the sink and would keep it beyond this object. Taking it out
    // here stops them from writing to out_ once that is destroyed.
    ~LogCapture() {
        spdlog::apply_all([&](const std::shared_ptr<spdlog::logger>& l) {
            auto& sinks = l->sinks();
            sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
        });
    }
    [[nodiscard]] std::string text() const { return out_.str(); }

  private:
    std::ostringstream out_;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};

class AutoLoginFlow : public ::testing::Test {
  protected:
    // Adding the plugin is what hands over the switches. Tests with a server call serve() first,
    // because its address is one of the values.
    void start(std::map<std::string, std::string> vars) {
        client.app.add_plugins(DevPlugin{env_of(std::move(vars))});
    }
    ClientApp client;
};

TEST_F(AutoLoginFlow, CreatesTheAccountLogsInCreatesProfAndEntersTheWorld) {
    LogCapture logs;
    proto::CharacterSummary prof{"Prof", "Warrior", 1, {}};
    // Both requests are expected before the first answer goes out, so a client that waited for the
    // reply to CreateAccount would get stuck. The refusal "Account exists" must not stop the login
    // either: the account may be there from an earlier run.
    auto server = serve({
        script::Send{kConnectOk},
        script::Expect{kCreateAccount},
        script::Expect{kLogin},
        script::send(SM::CreateAccountFail{"Account exists"}),
        script::send(SM::LoginOk{{}, false, 3}),
        script::Expect{kCreateProf},
        script::send(SM::CharacterCreated{}),
        script::send(SM::CharacterList{{prof}, 3, {"Warrior"}}),
        script::Expect{kSelectProf},
        script::send(SM::CharacterSelected{}),
    });
    start({{"VELMORA_AUTOLOGIN", "ann:s3cr3t-pass"}, {"VELMORA_ADDR", server->address()}});
    ASSERT_TRUE(client.update_until([&] { return client.state() == AppState::Game; }))
        << "stuck in state " << static_cast<int>(client.state());
    const auto report = server->finish();
    EXPECT_TRUE(report.passed) << report.failure;
    EXPECT_EQ(client.session().account_name, "ann");
    EXPECT_EQ(client.session().character_name, "Prof");
    // The index counts within the character list the server sent, where Prof is the sole entry.
    EXPECT_EQ(client.session().selected, std::optional<std::size_t>(0));
    const AutoLogin& flags = client.res<AutoLogin>();
    EXPECT_TRUE(flags.account_sent && flags.login_sent && flags.create_sent && flags.select_sent);

    const std::string log = logs.text();
    EXPECT_THAT(log, ::testing::HasSubstr("[dev] auto-connecting to " + server->address()));
    // Searching for the first part of the password also finds a shortened one.
    EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("s3cr3t")));
}

// With a third part in the switch, that name is looked up in the list. Hero is second of two, so
// picking the first character would send the wrong name and leave index 0 instead of 1.
TEST_F(AutoLoginFlow, SelectsTheNamedCharacterWithoutCreatingOne) {
    proto::CharacterSummary ann{"Ann", "Priest", 4, {}};
    proto::CharacterSummary hero{"Hero", "Rogue", 2, {}};
    auto server = serve({
        script::Send{kConnectOk},
        script::Expect{kCreateAccount},
        script::Expect{kLogin},
        script::send(SM::LoginOk{{ann, hero}, false, 2}),
        script::Expect{kSelectHero},
        script::send(SM::CharacterSelected{}),
    });
    start({{"VELMORA_AUTOLOGIN", "ann:s3cr3t-pass:Hero"}, {"VELMORA_ADDR", server->address()}});
    ASSERT_TRUE(client.update_until([&] { return client.state() == AppState::Game; }));
    EXPECT_TRUE(server->finish().passed);
    EXPECT_EQ(client.session().selected, std::optional<std::size_t>(1));
    EXPECT_FALSE(client.res<AutoLogin>().create_sent);
}

// The character list is empty as in the first test, but the last value of LoginOk is 0 instead of
// 3. The client then stops at the character screen.
TEST_F(AutoLoginFlow, FullAccountCreatesNothing) {
    auto server = serve({
        script::Send{kConnectOk},
        script::Expect{kCreateAccount},
        script::Expect{kLogin},
        script::send(SM::LoginOk{{}, false, 0}),
    });
    start({{"VELMORA_AUTOLOGIN", "ann:s3cr3t-pass"}, {"VELMORA_ADDR", server->address()}});
    ASSERT_TRUE(client.update_until([&] { return client.state() == AppState::Characters; }));
    // A few more frames give a wrongly sent request the time to show up before the flags and the
    // server's report are read.
    for (int i = 0; i < 10; ++i) {
        client.app.update();
    }
    EXPECT_FALSE(client.res<AutoLogin>().create_sent);
    const auto report = server->finish();
    EXPECT_TRUE(report.passed) << report.failure;
    EXPECT_EQ(report.messages().size(), 2u); // the account and the login, nothing after
}

// The part before the colon is empty, so there is no account to log in with and the value counts
// as no switch at all.
TEST_F(AutoLoginFlow, WithoutTheSwitchNothingConnects) {
    start({{"VELMORA_AUTOLOGIN", ":no-account"}});
    for (int i = 0; i < 5; ++i) {
        client.app.update();
    }
    EXPECT_EQ(client.state(), AppState::Intro);
    EXPECT_FALSE(client.net().connecting || client.net().connected);
}

TEST_F(AutoLoginFlow, OpensTheNamedWindowsOnTheFirstArrivalOnly) {
    // The blank after the comma is not part of the window name, and VELMORA_TUNE counts as set
    // even though its value is empty.
    start({{"VELMORA_OPEN", "inventory, player"}, {"VELMORA_TUNE", ""}});
    // A frame outside the game state opens nothing: the windows wait for the arrival in the world.
    client.app.update();
    EXPECT_FALSE(client.res<HudFlags>().inventory_open);
    client.go_to(AppState::Game);
    client.app.update();
    HudFlags& hud = client.res<HudFlags>();
    EXPECT_TRUE(hud.inventory_open);
    EXPECT_TRUE(hud.player_open);
    EXPECT_TRUE(hud.tune_open);
    EXPECT_FALSE(hud.admin_open);

    // hud refers to the live resource, so this closes the windows in the app itself. Leaving and
    // entering the game again must then keep them closed.
    hud = HudFlags{};
    client.go_to(AppState::Characters);
    client.go_to(AppState::Game);
    client.app.update();
    EXPECT_FALSE(client.res<HudFlags>().inventory_open);
    EXPECT_FALSE(client.res<HudFlags>().tune_open);
}

} // namespace
} // namespace velmora::client
