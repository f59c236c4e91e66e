#pragma once
// The intro screen: the main menu shown at start-up.
#include "state/state.hpp"
#include "ui/widgets/kit.hpp"

#include <velmora/app/app.hpp>

namespace velmora::client {

void setup_intro(Commands commands);
void update_intro(MenuButtonPresses buttons, ResMut<NextState<AppState>> next,
                  ResMut<SettingsReturn> settings_return, MessageWriter<AppExit> exit);

} // namespace velmora::client
