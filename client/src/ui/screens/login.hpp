#pragma once
// The login screen: account name, password, remember-name switch, login or new account.
#include "net/net.hpp"
#include "options/options.hpp"
#include "state/state.hpp"
#include "ui/widgets/kit.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/input.hpp>

namespace velmora::client {

struct AccountField {};
struct PasswordField {};
// The dot inside the remember switch's box, shown while remember-name is on.
struct RememberDot {};
// The "Create Account" button, shown only while the server allows new accounts.
struct CreateAccountButton {};

void setup_login(Commands commands, Res<Session> session, Res<Options> options);
void update_login(MenuButtonPresses buttons, Query<const TextField&, With<AccountField>> name_fields,
                  Query<const TextField&, With<PasswordField>> password_fields,
                  Res<ButtonInput<KeyCode>> keys, ResMut<NetClient> net, ResMut<Session> session,
                  ResMut<Options> options, ResMut<NextState<AppState>> next);
void update_remember_dot(Res<Options> options, Query<Mut<Node>, With<RememberDot>> dots);
void update_create_button(Res<Session> session, Query<Mut<Node>, With<CreateAccountButton>> buttons);

} // namespace velmora::client
