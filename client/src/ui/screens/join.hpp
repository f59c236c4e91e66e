#pragma once
// The join-server screen: where the player picks a game server and the connect starts.
#include "net/net.hpp"
#include "state/state.hpp"
#include "ui/widgets/kit.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/input.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::client {

inline constexpr std::uint16_t DEFAULT_PORT = 25000;
// The default game server's host; a setting of the build.
extern const std::string_view DEFAULT_SERVER_HOST;

// Marks the join screen's address field.
struct IpField {};

// The address to connect to from the field's text: empty means the local host, and a text with no
// colon gets the default port.
[[nodiscard]] std::string typed_address(std::string_view field_text);

// "host:port" with the default port.
[[nodiscard]] std::string with_default_port(std::string_view host);

// Records the address, shows "Connecting..." and starts the background connect.
void begin_connect(NetClient& net, Session& session, std::string_view address);

void setup_join_server(Commands commands);
void update_join_server(MenuButtonPresses buttons, Query<const TextField&, With<IpField>> address_fields,
                        Res<ButtonInput<KeyCode>> keys, ResMut<NetClient> net, ResMut<Session> session,
                        ResMut<NextState<AppState>> next);
// Abandons a connect still in progress; an established connection stays open.
void cleanup_join_server(ResMut<NetClient> net);

} // namespace velmora::client
