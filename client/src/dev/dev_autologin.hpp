#pragma once

#include "dev/dev_switches.hpp"
#include "net/net.hpp"
#include "state/state.hpp"
#include "ui/hud/hud_state.hpp"

#include <velmora/app/app.hpp>

#include <optional>
#include <string>

namespace velmora::client {

// Resource: the automatic login of `VELMORA_AUTOLOGIN`. Each flag holds the result of the send
// that it stands for, so a failed send is tried again on a later frame.
struct AutoLogin {
    std::string addr;
    std::optional<AutoLoginCredentials> login;
    bool account_sent = false;
    bool login_sent = false;
    bool create_sent = false;
    bool select_sent = false;
};

// Resource: the HUD windows to open on the first arrival in the world (`VELMORA_TUNE`,
// `VELMORA_OPEN`); each is none when its variable is absent.
struct WindowsOnArrival {
    bool tune = false;
    std::optional<OpenWindows> open;
};

// Once at start-up: connects to the automatic login's address.
void auto_connect(Res<AutoLogin> auto_login, ResMut<NetClient> net);

// Every frame: walks the automatic login through the screens, and opens the requested HUD
// windows on the first arrival in the world.
void auto_login_system(ResMut<AutoLogin> auto_login, Res<WindowsOnArrival> arrival, ResMut<NetClient> net,
                       ResMut<Session> session, Res<State<AppState>> state, ResMut<NextState<AppState>> next,
                       ResMut<HudFlags> hud, Local<bool> windows_opened);

} // namespace velmora::client
